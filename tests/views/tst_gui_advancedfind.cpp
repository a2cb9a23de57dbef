#include "FilterFixture.h"
#include "ShownRecords.h"
#include "TestSupport.h"
#include "ViewsFixture.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "views/BrowseQuery.h"
#include "views/SearchValues.h"
#include "views/ViewDatasets.h"
#include "views/windows/AdvancedFind.h"
#include "views/windows/NewView.h"
#include "views/windows/ViewManager.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

Q_DECLARE_METATYPE(FilterRowSet)

namespace {

// Runs act on the Advanced Find dialog once its modal loop runs; a dialog that does not show is
// left to the caller's check.
void whenAdvancedFindShows(std::function<void(TAdvancedFind_frm &)> act)
{
    QTimer::singleShot(0, [act] {
        if (auto *dialog = qobject_cast<TAdvancedFind_frm *>(QApplication::activeModalWidget()))
            act(*dialog);
    });
}

} // namespace

// Advanced Find on a real collection (FilterFixture.h): what the dialog shows and stores for each
// kind, what it refuses, and the view narrowed by its rows.
class TestGuiAdvancedFind : public CollectionTest
{
    Q_OBJECT

    static FilterRowSet rowSet(const QList<FilterRow> &rows, const QString &condition = QString(), int limit = 0)
    {
        FilterRowSet set;
        for (int i = 0; i < rows.size(); ++i)
            set.rows[i] = rows.at(i);
        set.condition = condition;
        set.sqlLimit = limit;
        return set;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QVERIFY(openCollection(QStringLiteral("advancedfind")));
        FilterFixture::fill(db());
    }

    void cleanupTestCase() { closeCollection(); }

    void init()
    {
        ui->messages.clear();
        for (const ViewKind kind : AllViewKinds)
            FilterRowSetOf(kind) = FilterRowSet();
        ViewDatasetsOf(*dm).CloseViewDatasets();
    }

    void firstUseAndTheRowControls()
    {
        FilterRowSet &movies = FilterRowSetOf(ViewKind::Movies);
        TAdvancedFind_frm dialog(db(), ViewKind::Movies, movies, TAdvancedFind_frm::Use::Find);
        QCOMPARE(dialog.windowTitle(), GetText(260));
        QCOMPARE(dialog.cmd_OK->text(), GetText(278));
        // First use: the title and contains in every row; rows 2 to 4 wait for a connective.
        for (int i = 0; i < TAdvancedFind_frm::Rows; ++i) {
            QCOMPARE(dialog.cbx_Field[i]->currentText(), GetText(21));
            QCOMPARE(dialog.cbx_Operator[i]->currentText(), GetText(287));
            QVERIFY(!dialog.rowShowsLookup(i));
            QCOMPARE(dialog.cbx_Field[i]->isEnabled(), i == 0);
            QCOMPARE(dialog.txt_Value[i]->isEnabled(), i == 0);
        }
        QCOMPARE(dialog.cbx_Condition->currentText(), QString());
        QVERIFY(dialog.seSqlLimit->isHidden());

        // "and" opens rows 2 to 4; the empty connective closes, clears and resets them again.
        dialog.cbx_Condition->setCurrentText(GetText(290));
        QVERIFY(dialog.cbx_Field[3]->isEnabled());
        dialog.cbx_Operator[2]->setCurrentText(QStringLiteral(">"));
        dialog.txt_Value[2]->setText(QStringLiteral("left over"));
        dialog.cbx_Condition->setCurrentIndex(0);
        QVERIFY(!dialog.cbx_Field[2]->isEnabled());
        QVERIFY(dialog.txt_Value[2]->text().isEmpty());
        QCOMPARE(dialog.cbx_Operator[2]->currentIndex(), 0);

        // An empty test takes the row's value away.
        dialog.txt_Value[0]->setText(QStringLiteral("star"));
        dialog.cbx_Operator[0]->setCurrentText(GetText(289));
        QVERIFY(!dialog.txt_Value[0]->isEnabled());
        QVERIFY(dialog.txt_Value[0]->text().isEmpty());
        dialog.cbx_Operator[0]->setCurrentText(GetText(287));
        QVERIFY(dialog.txt_Value[0]->isEnabled());

        // The limit starts at 50.
        dialog.cbSqlLimit->click();
        QVERIFY(!dialog.seSqlLimit->isHidden());
        QCOMPARE(dialog.seSqlLimit->value(), 50);
        dialog.cbSqlLimit->click();
        QVERIFY(dialog.seSqlLimit->isHidden());

        dialog.txt_Value[0]->setText(QStringLiteral("star"));
        dialog.cmd_OK->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(movies, rowSet({{GetText(21), GetText(287), QStringLiteral("star")},
                                 {GetText(21), GetText(287), QString()},
                                 {GetText(21), GetText(287), QString()},
                                 {GetText(21), GetText(287), QString()}}));

        // The person set starts with the name in row 1.
        TAdvancedFind_frm persons(db(), ViewKind::Persons, FilterRowSetOf(ViewKind::Persons),
                                  TAdvancedFind_frm::Use::Find);
        QCOMPARE(persons.cbx_Field[0]->currentText(), GetText(117));
        QCOMPARE(persons.cbx_Field[0]->count(), 7);
        // The rows after it name no field until the user picks one, and take no value meanwhile.
        persons.cbx_Condition->setCurrentText(GetText(290));
        QCOMPARE(persons.cbx_Field[1]->currentText(), QString());
        QVERIFY(!persons.txt_Value[1]->isEnabled());
        persons.cbx_Field[1]->setCurrentText(GetText(117));
        QVERIFY(persons.txt_Value[1]->isEnabled());
    }

    void lookupRowsStoreNamesAndPositions()
    {
        FilterRowSet &movies = FilterRowSetOf(ViewKind::Movies);
        {
            TAdvancedFind_frm dialog(db(), ViewKind::Movies, movies, TAdvancedFind_frm::Use::Find);
            dialog.cbx_Condition->setCurrentText(GetText(291));
            dialog.cbx_Field[0]->setCurrentText(GetText(220));
            QVERIFY(dialog.rowShowsLookup(0));
            QCOMPARE(dialog.cbx_Lookup[0]->itemText(0), QString());
            QVERIFY(dialog.cbx_Lookup[0]->findText(QStringLiteral("Drama")) > 0);
            dialog.cbx_Operator[0]->setCurrentText(QStringLiteral("="));
            dialog.cbx_Lookup[0]->setCurrentText(QStringLiteral("Drama"));
            dialog.cbx_Field[1]->setCurrentText(GetText(1488));
            QCOMPARE(dialog.cbx_Lookup[1]->count(), 2);
            QCOMPARE(dialog.cbx_Lookup[1]->itemText(1), QStringLiteral("Yes"));
            dialog.cbx_Operator[1]->setCurrentText(QStringLiteral("="));
            dialog.cbx_Lookup[1]->setCurrentIndex(1);
            dialog.cbx_Field[2]->setCurrentText(GetText(1722));
            dialog.cbx_Operator[2]->setCurrentText(QStringLiteral("="));
            dialog.cbx_Lookup[2]->setCurrentIndex(2);
            // Back to a typed field: the value edit shows again.
            dialog.cbx_Field[3]->setCurrentText(GetText(220));
            dialog.cbx_Field[3]->setCurrentText(GetText(53));
            QVERIFY(!dialog.rowShowsLookup(3));
            dialog.cmd_OK->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(movies.rows[0].value, QStringLiteral("Drama"));
        QCOMPARE(movies.rows[1].value, QStringLiteral("1"));
        QCOMPARE(movies.rows[2].value, QStringLiteral("2"));
        QCOMPARE(movies.condition, QStringLiteral("or"));

        // Shown again as chosen; a stored position that is no number leaves the list's first item.
        movies.rows[2].value = QStringLiteral("won");
        TAdvancedFind_frm again(db(), ViewKind::Movies, movies, TAdvancedFind_frm::Use::Find);
        QCOMPARE(again.cbx_Lookup[0]->currentText(), QStringLiteral("Drama"));
        QCOMPARE(again.cbx_Lookup[1]->currentIndex(), 1);
        QCOMPARE(again.cbx_Lookup[2]->currentIndex(), 0);
        QCOMPARE(again.cbx_Condition->currentText(), GetText(291));
        QVERIFY(again.cbx_Field[3]->isEnabled());
    }

    // Rows that cannot be searched are refused before any SQL, naming the field; the dialog stays
    // open and the set keeps what it had.
    void refusals_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("message");
        const QString like = GetText(288);
        const QString contains = GetText(287);
        QTest::newRow("like on a whole number") << 187 << like << "9*" << 0 << GetTextWithArg(296, GetText(187));
        QTest::newRow("contains on a decimal number")
            << 173 << contains << "1" << 0 << GetTextWithArg(296, GetText(173));
        QTest::newRow("contains on watched") << 1488 << contains << "" << 0 << GetTextWithArg(296, GetText(1488));
        QTest::newRow("like on a number in row 2, no value")
            << 187 << like << "" << 1 << GetTextWithArg(296, GetText(187));
        QTest::newRow("a word for a number")
            << 186 << ">"
            << "eight" << 0 << NotANumberRefusal(GetText(186), QStringLiteral("eight"));
        QTest::newRow("SQL for a number")
            << 186 << "="
            << "10 or 1=1" << 0 << NotANumberRefusal(GetText(186), QStringLiteral("10 or 1=1"));
        QTest::newRow("no date") << 174 << "<"
                                 << "yesterday'--" << 0
                                 << NotADateRefusal(GetText(174), QStringLiteral("yesterday'--"));
    }

    void refusals()
    {
        QFETCH(int, field);
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(int, row);
        QFETCH(QString, message);
        FilterRowSet &movies = FilterRowSetOf(ViewKind::Movies);
        const FilterRowSet before = movies;
        TAdvancedFind_frm dialog(db(), ViewKind::Movies, movies, TAdvancedFind_frm::Use::Find);
        dialog.cbx_Condition->setCurrentText(GetText(290));
        dialog.cbx_Field[row]->setCurrentText(GetText(field));
        dialog.cbx_Operator[row]->setCurrentText(op);
        if (dialog.rowShowsLookup(row))
            dialog.cbx_Lookup[row]->setCurrentIndex(0);
        else
            dialog.txt_Value[row]->setText(value);
        dialog.cmd_OK->click();
        QVERIFY(dialog.result() != QDialog::Accepted);
        QCOMPARE(ui->messages.size(), 1);
        QCOMPARE(ui->messages.constFirst().text, message);
        QCOMPARE(movies, before);
    }

    void runningTimeAboveIsAccepted()
    {
        TAdvancedFind_frm dialog(db(), ViewKind::Movies, FilterRowSetOf(ViewKind::Movies),
                                 TAdvancedFind_frm::Use::Find);
        dialog.cbx_Field[0]->setCurrentText(GetText(187));
        dialog.cbx_Operator[0]->setCurrentText(QStringLiteral(">"));
        dialog.txt_Value[0]->setText(QStringLiteral("90"));
        dialog.cmd_OK->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(ui->messages.isEmpty());
    }

    // Each kind keeps its own rows, connective and limit; the dialog shows them again.
    void setsStoredAndRestoredPerKind()
    {
        {
            TAdvancedFind_frm dialog(db(), ViewKind::Movies, FilterRowSetOf(ViewKind::Movies),
                                     TAdvancedFind_frm::Use::Find);
            dialog.cbx_Condition->setCurrentText(GetText(290));
            dialog.cbx_Field[0]->setCurrentText(GetText(220));
            dialog.cbx_Operator[0]->setCurrentText(QStringLiteral("="));
            dialog.cbx_Lookup[0]->setCurrentText(QStringLiteral("Drama"));
            dialog.txt_Value[1]->setText(QStringLiteral("a*"));
            dialog.cbSqlLimit->click();
            dialog.seSqlLimit->setValue(120);
            dialog.cmd_OK->click();
        }
        {
            TAdvancedFind_frm dialog(db(), ViewKind::Media, FilterRowSetOf(ViewKind::Media),
                                     TAdvancedFind_frm::Use::Find);
            // The media set is untouched by the movie search.
            QVERIFY(!dialog.cbSqlLimit->isChecked());
            QCOMPARE(dialog.cbx_Condition->currentIndex(), 0);
            dialog.cbx_Field[0]->setCurrentText(GetText(35));
            QVERIFY(dialog.rowShowsLookup(0));
            dialog.cbx_Lookup[0]->setCurrentText(QStringLiteral("VHS"));
            dialog.cbx_Operator[0]->setCurrentText(QStringLiteral("<>"));
            dialog.cmd_OK->click();
        }
        {
            // Cancel keeps the set.
            TAdvancedFind_frm dialog(db(), ViewKind::Media, FilterRowSetOf(ViewKind::Media),
                                     TAdvancedFind_frm::Use::Find);
            dialog.cbx_Field[0]->setCurrentText(GetText(21));
            dialog.cmd_Cancel->click();
        }
        QCOMPARE(FilterRowSetOf(ViewKind::Persons), FilterRowSet());
        QCOMPARE(FilterRowSetOf(ViewKind::Media).rows[0], (FilterRow{GetText(35), "<>", "VHS"}));
        QCOMPARE(FilterRowSetOf(ViewKind::Media).sqlLimit, 0);

        TAdvancedFind_frm movies(db(), ViewKind::Movies, FilterRowSetOf(ViewKind::Movies),
                                 TAdvancedFind_frm::Use::Find);
        QCOMPARE(movies.cbx_Field[0]->currentText(), GetText(220));
        QCOMPARE(movies.cbx_Operator[0]->currentText(), QStringLiteral("="));
        QCOMPARE(movies.cbx_Lookup[0]->currentText(), QStringLiteral("Drama"));
        QCOMPARE(movies.cbx_Field[1]->currentText(), GetText(21));
        QCOMPARE(movies.txt_Value[1]->text(), QStringLiteral("a*"));
        QCOMPARE(movies.cbx_Condition->currentText(), GetText(290));
        QVERIFY(movies.cbSqlLimit->isChecked());
        QVERIFY(!movies.seSqlLimit->isHidden());
        QCOMPARE(movies.seSqlLimit->value(), 120);
        TAdvancedFind_frm media(db(), ViewKind::Media, FilterRowSetOf(ViewKind::Media), TAdvancedFind_frm::Use::Find);
        QCOMPARE(media.cbx_Lookup[0]->currentText(), QStringLiteral("VHS"));
        QCOMPARE(media.cbx_Operator[0]->currentText(), QStringLiteral("<>"));
    }

    // The command: the dialog on the kind's set, then the view narrowed to it with its order kept.
    void findNowNarrowsTheView()
    {
        QuietHost host;
        TViewManager_frm vm(&host);
        vm.show();
        vm.ChangeView(1, QStringLiteral("Movies"));
        QVERIFY(vm.ApplySortOrder(QStringLiteral("order by TITLESORT DESC")));
        QVERIFY(vm.applyAdvancedFind(rowSet({{GetText(21), GetText(287), "a"}})));
        const QStringList withA = ShownRecords(vm);
        QVERIFY(withA.size() > 2);
        bool shownDialog = false;
        whenAdvancedFindShows([&shownDialog](TAdvancedFind_frm &dialog) {
            shownDialog = dialog.editedKind() == ViewKind::Movies;
            dialog.txt_Value[0]->setText(QStringLiteral("a"));
            dialog.cbSqlLimit->click();
            dialog.seSqlLimit->setValue(2);
            dialog.cmd_OK->click();
        });
        vm.FilterView();
        QVERIFY(shownDialog);
        QCOMPARE(FilterRowSetOf(ViewKind::Movies).sqlLimit, 2);
        // The first two of the titles with an "a", in the order the view had.
        QCOMPARE(ShownRecords(vm), withA.mid(0, 2));
        const QStringList lines = vm.DataControllerInUse()->SQL.lines();
        QCOMPARE(lines.constFirst(), QStringLiteral("select first 2 * from MOVIE_EXTENDED_VIEW"));
        QCOMPARE(lines.constLast(), QStringLiteral("order by TITLESORT DESC"));

        // Cancel changes nothing.
        whenAdvancedFindShows([](TAdvancedFind_frm &dialog) { dialog.cmd_Cancel->click(); });
        vm.FilterView();
        QCOMPARE(vm.DataControllerInUse()->SQL.lines(), lines);
        QVERIFY(ui->messages.isEmpty());
    }

    // What is typed is found as it stands, or nothing; a refused value leaves the view as it was.
    void hostileAndRefusedValues_data()
    {
        QTest::addColumn<FilterRowSet>("set");
        QTest::addColumn<QStringList>("titles");
        const QString contains = GetText(287);
        const QString title = GetText(21);
        QTest::newRow("a quote") << rowSet({{title, contains, "'s 50"}}) << QStringList{"It's 50% Off"};
        QTest::newRow("SQL in a quote") << rowSet({{title, contains, "' or ''='"}}) << QStringList();
        QTest::newRow("percent") << rowSet({{title, contains, "%"}}) << QStringList{"It's 50% Off"};
        QTest::newRow("underscore") << rowSet({{title, contains, "_"}}) << QStringList{"a_b"};
        QTest::newRow("wildcards") << rowSet({{title, GetText(288), "a?b"}}) << QStringList{"a_b", "axb"};
        QTest::newRow("non-Latin") << rowSet({{title, "=", "千と千尋"}}) << QStringList{"千と千尋"};
    }

    void hostileAndRefusedValues()
    {
        QFETCH(FilterRowSet, set);
        QFETCH(QStringList, titles);
        QuietHost host;
        TViewManager_frm vm(&host);
        vm.show();
        vm.ChangeView(1, QStringLiteral("Movies"));
        QVERIFY(vm.ApplySortOrder(QStringLiteral("order by TITLESORT")));
        QVERIFY(vm.applyAdvancedFind(set));
        QCOMPARE(ShownRecords(vm), titles);
        QVERIFY(ui->messages.isEmpty());

        // A value that is no number: the field is named and the view stays as it was.
        const QStringList lines = vm.DataControllerInUse()->SQL.lines();
        QVERIFY(!vm.applyAdvancedFind(rowSet({{GetText(186), "=", "10 or 1=1"}})));
        QCOMPARE(ui->messages.size(), 1);
        QCOMPARE(ui->messages.constFirst().text, NotANumberRefusal(GetText(186), QStringLiteral("10 or 1=1")));
        QCOMPARE(vm.DataControllerInUse()->SQL.lines(), lines);
        QCOMPARE(ShownRecords(vm), titles);
    }

    // SQL the engine rejects: the message, then every record in the order the view had.
    void engineRejectionShowsAll()
    {
        QuietHost host;
        TViewManager_frm vm(&host);
        vm.show();
        vm.ChangeView(1, QStringLiteral("Movies"));
        QVERIFY(vm.ApplySortOrder(QStringLiteral("order by TITLESORT DESC")));
        // A column the collection does not have, as a view stored by an older program may name.
        QVERIFY(!vm.applyAdvancedFind(rowSet({{QStringLiteral("NO_SUCH_COLUMN"), "=", "x"}})));
        QCOMPARE(ui->messages.size(), 1);
        QCOMPARE(ui->messages.constFirst().text, GetText(295));
        QCOMPARE(vm.DataControllerInUse()->SQL.lines(),
                 (QStringList{BaseSelectLine(ViewKind::Movies), QStringLiteral("order by TITLESORT DESC")}));
        QCOMPARE(ShownRecords(vm).size(), FilterFixture::allTitles().size());
    }

    // The view dialog edits its rows through Advanced Find in its editing form, in stored form.
    void roundTripThroughTheViewDialog()
    {
        TNewView_frm dialog(db(), QList<QIcon>{QIcon()});
        dialog.startNew(ViewKind::Movies, QString());
        QString okCaption;
        whenAdvancedFindShows([&okCaption](TAdvancedFind_frm &find) {
            okCaption = find.cmd_OK->text();
            find.cbx_Condition->setCurrentText(GetText(290));
            find.cbx_Field[0]->setCurrentText(GetText(220));
            find.cbx_Operator[0]->setCurrentText(QStringLiteral("="));
            find.cbx_Lookup[0]->setCurrentText(QStringLiteral("Drama"));
            find.cbx_Field[1]->setCurrentText(GetText(1488));
            find.cbx_Operator[1]->setCurrentText(QStringLiteral("="));
            find.cbx_Lookup[1]->setCurrentIndex(1);
            find.cbSqlLimit->click();
            find.seSqlLimit->setValue(5);
            find.cmd_OK->click();
        });
        dialog.bFilter->click();
        QCOMPARE(okCaption, GetText(1));
        const FilterRowSet &stored = dialog.view().filter;
        QCOMPARE(stored.rows[0], (FilterRow{"GENRE_ID", "=", "Drama"}));
        QCOMPARE(stored.rows[1], (FilterRow{"WATCHED", "=", "1"}));
        QCOMPARE(stored.rows[2].op, QStringLiteral("contains"));
        QCOMPARE(stored.condition, QStringLiteral("and"));
        QCOMPARE(stored.sqlLimit, 5);
        QCOMPARE(dialog.lFilter->text(), GetText(220) + " = Drama " + GetText(290) + " " + GetText(1488) + " = 1");
        QCOMPARE(dialog.lSqlLimit->text(), GetTextWithArg(1758, QStringLiteral("5")));

        // Opened again it shows what the view holds; Cancel keeps it.
        FilterRowSet seen;
        whenAdvancedFindShows([&seen](TAdvancedFind_frm &find) {
            seen = find.shownRows();
            find.cmd_Cancel->click();
        });
        dialog.bFilter->click();
        QCOMPARE(seen.rows[0], (FilterRow{GetText(220), "=", "Drama"}));
        QCOMPARE(seen.rows[1], (FilterRow{GetText(1488), "=", "1"}));
        QCOMPARE(seen.sqlLimit, 5);
        QCOMPARE(dialog.view().filter, stored);
    }
};

RN_GUI_TEST_MAIN(TestGuiAdvancedFind)
#include "tst_gui_advancedfind.moc"
