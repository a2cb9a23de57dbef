/*
 * Checks, without a database, what a stored user view turns into: the order line built from its
 * sort slots, the kind and layout found in a layout text, the SQL lines and layout planned by
 * PlanUserViewOpening, and the filter summaries and caption forms shown in the view dialog.
 * Expected strings are built from the loaded translations under an English locale. That is why
 * initTestCase must succeed first.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "views/FieldCatalogue.h"
#include "views/UserViews.h"
#include "views/ViewFields.h"

// What a stored user view turns into, without a database: its order line, its kind and layout,
// the SQL it opens with and the summaries of the view dialog.
class TestUserViews : public QObject
{
    Q_OBJECT

    static QString layoutOf(const QString &gridViewName) { return GridLayoutToText(DefaultGridLayout(gridViewName)); }

private slots:
    void initTestCase()
    {
        // GetText and GetTextWithArg build the expected strings, so the language texts must load;
        // the fixed locale keeps the formatted limit stable.
        QCOMPARE(LoadLanguageTexts(), TranslationLoad::Loaded);
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }

    void orderLine_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<QStringList>("sorts");
        QTest::addColumn<QString>("line");
        // A filled slot after an empty one is still used, but an empty first slot gives the kind's
        // default order even when later slots are set: TITLESORT for movies and media, NAME ASC
        // for persons. A slot holding more than a sort term, such as a second statement or a
        // bracket, is dropped on its own.
        QTest::newRow("a gap is passed over")
            << ViewKind::Movies << QStringList{"TITLESORT ASC", "", "SEQNUMBER DESC", "", ""}
            << "order by TITLESORT ASC, SEQNUMBER DESC";
        QTest::newRow("all five") << ViewKind::Media << QStringList{"A ASC", "B DESC", "C", "D ASC", "E desc"}
                                  << "order by A ASC, B DESC, C, D ASC, E desc";
        QTest::newRow("none: movies") << ViewKind::Movies << QStringList{"", "", "", "", ""} << "order by TITLESORT";
        QTest::newRow("none: persons") << ViewKind::Persons << QStringList{"", "", "", "", ""} << "order by NAME ASC";
        QTest::newRow("first unused") << ViewKind::Media << QStringList{"", "SEQNUMBER DESC", "", "", ""}
                                      << "order by TITLESORT";
        QTest::newRow("a statement is no sort level")
            << ViewKind::Movies << QStringList{"TITLESORT; delete from MOVIE", "", "", "", ""} << "order by TITLESORT";
        QTest::newRow("a later bad level is left out")
            << ViewKind::Movies << QStringList{"TITLESORT ASC", "1=1) or (", "SEQNUMBER", "", ""}
            << "order by TITLESORT ASC, SEQNUMBER";
    }

    void orderLine()
    {
        QFETCH(ViewKind, kind);
        QFETCH(QStringList, sorts);
        QFETCH(QString, line);
        UserViewSorts levels;
        // std::copy writes one slot per list entry, so every data row supplies exactly five.
        std::copy(sorts.cbegin(), sorts.cend(), levels.begin());
        QCOMPARE(UserViewOrderLine(kind, levels), line);
    }

    void kindAndLayout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<int>("type");
        // The default layout of each known grid view must read back as the kind and type
        // GridViewOfName reports for that name.
        for (const QString &name : GridViewNames()) {
            ViewKind kind = ViewKind::Movies;
            int type = 0;
            GridViewOfName(name, &kind, &type);
            QTest::newRow(qPrintable(name)) << layoutOf(name) << true << kind << type;
        }
        // The kinds are searched movies first, and thumbnails before cards before the list.
        QTest::newRow("two kinds named") << "grid_ViewPersonDBCardView1 grid_ViewMediaDBTableView1" << true
                                         << ViewKind::Media << int(ViewType::List);
        // Both names are card-view layouts of one kind; thumbnails is found first, whatever their
        // order in the text.
        QTest::newRow("two layouts named") << "grid_EntryCardDBCardView2 grid_EntryCardDBCardView1" << true
                                           << ViewKind::Movies << int(ViewType::Thumbnails);
        // Empty text and a grid view outside the known set both report not found.
        QTest::newRow("empty") << "" << false << ViewKind::Movies << 0;
        QTest::newRow("an unknown grid view") << "[View]\nName=grid_Nothing\nTable=Films\n"
                                              << false << ViewKind::Movies << 0;
    }

    void kindAndLayout()
    {
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(ViewKind, kind);
        QFETCH(int, type);
        ViewKind gotKind = ViewKind::Movies;
        int gotType = 0;
        // The outputs are compared only when a kind was found.
        QCOMPARE(KindAndLayoutOfLayoutText(text, &gotKind, &gotType), found);
        if (found) {
            QCOMPARE(gotKind, kind);
            QCOMPARE(gotType, type);
        }
    }

    void opening()
    {
        UserViewRecord view;
        view.layout = layoutOf(QStringLiteral("grid_ViewPersonDBTableView2"));
        view.filter.sqlLimit = 25;
        view.filter.rows[0] = {QStringLiteral("NAME"), QStringLiteral("contains"), QStringLiteral("ann")};
        // The layout decides kind and type: a person table view opens as the person list even
        // though movie cards are passed in. The limit becomes "first 25", "contains" becomes a
        // lowercased like with % on both sides, and with no sort set the persons' default order
        // follows.
        UserViewOpening opening = PlanUserViewOpening(view, ViewKind::Movies, ViewType::Cards);
        QCOMPARE(opening.kind, ViewKind::Persons);
        QCOMPARE(opening.viewType, int(ViewType::List));
        QCOMPARE(opening.sqlLines, (QStringList{"select first 25 * from PERSON", "where lower(NAME ) like '%ann%'",
                                                "order by NAME ASC"}));

        // A layout that names no grid view opens as the movie thumbnails, with the view's filter.
        view.layout = QStringLiteral("[View]\nName=grid_Nothing\n");
        view.filter.rows[0] = {QStringLiteral("TITLE"), QStringLiteral("="), QStringLiteral("x")};
        // A layout naming an unknown grid view gives no layout text, and falls back to movie
        // thumbnails whatever kind and type are passed.
        opening = PlanUserViewOpening(view, ViewKind::Persons, ViewType::List);
        QCOMPARE(opening.kind, ViewKind::Movies);
        QCOMPARE(opening.viewType, int(ViewType::Thumbnails));
        QVERIFY(opening.layoutText.isEmpty());
        QCOMPARE(opening.sqlLines.value(1), QStringLiteral("where lower(TITLE ) = 'x'"));

        // Switched to a layout it never had: the kind its other layouts show, the layout as it is.
        view.layout.clear();
        view.listLayout = layoutOf(QStringLiteral("grid_ViewMediaDBTableView1"));
        // With only the list layout stored and cards requested, the kind comes from that list
        // layout and the requested type is kept.
        opening = PlanUserViewOpening(view, ViewKind::Movies, ViewType::Cards);
        QCOMPARE(opening.kind, ViewKind::Media);
        QCOMPARE(opening.viewType, int(ViewType::Cards));
        QCOMPARE(opening.sqlLines.constFirst(), QStringLiteral("select first 25 * from MEDIA"));

        // A row that cannot be searched leaves the view unfiltered, with its limit and order.
        view.filter.rows[0] = {QStringLiteral("SEQNUMBER"), QStringLiteral(">"), QStringLiteral("many")};
        view.sorts[0] = QStringLiteral("SEQNUMBER DESC");
        // "many" cannot be compared with SEQNUMBER, so the where line is left out and a refusal
        // prefixed by translation 169 is given. The limit and the new sort slot still apply.
        opening = PlanUserViewOpening(view, ViewKind::Media, ViewType::List);
        QVERIFY(opening.refusal.startsWith(GetText(169) + QStringLiteral(": ")));
        QCOMPARE(opening.sqlLines, (QStringList{"select first 25 * from MEDIA", "order by SEQNUMBER DESC"}));

        // The database sorts a user view: a list layout brings no sort of its own.
        GridLayout sorted = DefaultGridLayout(QStringLiteral("grid_ViewEntryDBTableView1"));
        sorted.sortField = QStringLiteral("TITLE");
        view.layout = GridLayoutToText(sorted);
        GridLayout applied;
        // The planned layout text parses back with its sort field emptied, leaving the order to
        // the SQL.
        QVERIFY(GridLayoutFromText(PlanUserViewOpening(view, ViewKind::Media, 1).layoutText, &applied));
        QVERIFY(applied.sortField.isEmpty());
    }

    void summaries()
    {
        UserViewRecord view;
        // A record with no rows and no sorts shows the same translated text for filter and sort,
        // and a blank limit.
        UserViewSummaries summary = UserViewSummary(view);
        QCOMPARE(summary.filter, GetText(299));
        QCOMPARE(summary.sort, GetText(299));
        QVERIFY(summary.limit.isEmpty());

        view.filter.rows[0] = {QStringLiteral("GENRE_ID"), QStringLiteral("="), QStringLiteral("Drama")};
        view.filter.rows[1] = {QStringLiteral("FILE_BITRATE"), QStringLiteral("like"), QString()};
        view.filter.rows[2] = {QStringLiteral("TAGLINE"), QStringLiteral("is empty"), QString()};
        view.filter.condition = QStringLiteral("or");
        view.filter.sqlLimit = 20;
        view.sorts = {QStringLiteral("TITLESORT ASC"), QString(), QStringLiteral("SEQNUMBER DESC")};
        // The like row without a value is left out of the filter summary, so only the genre row
        // and the empty-tagline row appear, joined by the translated connective. Fields and
        // operators show as captions, while values stay as typed. The empty middle sort slot is
        // skipped in the comma-separated list.
        summary = UserViewSummary(view);
        QCOMPARE(summary.filter, GetText(220) + " = Drama " + GetText(291) + " " + GetText(53) + " " + GetText(289));
        QCOMPARE(summary.sort, QStringLiteral("TITLESORT ASC, SEQNUMBER DESC"));
        QCOMPARE(summary.limit, GetTextWithArg(1758, QStringLiteral("20")));
    }

    void captionsAndStoredForm()
    {
        FilterRowSet stored;
        stored.rows[0] = {QStringLiteral("MEDIATYPE_ID"), QStringLiteral("is not empty"), QString()};
        stored.rows[1] = {QStringLiteral("THREED_ENABLED"), QStringLiteral("="), QStringLiteral("1")};
        stored.condition = QStringLiteral("and");
        stored.sqlLimit = 7;
        // Stored fields and operators become captions, with THREED_ENABLED shown as the literal
        // "3D". FilterRowsAsStored maps them back so the round trip equals the original, limit and
        // connective included.
        const FilterRowSet captions = FilterRowsAsCaptions(stored);
        QCOMPARE(captions.rows[0].field, GetText(35));
        QCOMPARE(captions.rows[0].op, GetText(1784));
        QCOMPARE(captions.rows[1].field, QStringLiteral("3D"));
        QVERIFY(captions.rows[2].field.isEmpty());
        QCOMPARE(FilterRowsAsStored(captions), stored);

        // Without a connective only row 1 keeps its value.
        FilterRowSet single = captions;
        single.condition.clear();
        // With the connective cleared, the second row's value is dropped and the condition stays
        // empty, while row 1 is restored to its stored operator.
        const FilterRowSet back = FilterRowsAsStored(single);
        QCOMPARE(back.rows[0].op, QStringLiteral("is not empty"));
        QVERIFY(back.rows[1].value.isEmpty());
        QVERIFY(back.condition.isEmpty());
    }
};

RN_TEST_MAIN(TestUserViews)
#include "tst_userviews.moc"
