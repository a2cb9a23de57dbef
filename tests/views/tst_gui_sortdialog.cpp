/*
 * Drives the sort dialog both directly and through ShowSortDialog and ShowSortLevelsDialog, which
 * run it modally. For the modal calls, whenShown queues a step before the call; the step runs
 * inside the dialog's own event loop, finds the visible TSort_frm and works on it, while choose
 * and clickOk act on its controls by translated text and object name. init removes the Sort
 * settings section before each test, so choices stored by one test never preset the dialog in the
 * next.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "views/SortOrder.h"
#include "views/windows/SortDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

// The sort dialog as its callers use it: the five levels and their controls, the stored choices of
// a list, and the levels of a user view.
class TestGuiSortDialog : public QObject
{
    Q_OBJECT

    // Runs a step on the sort dialog once it is shown modally.
    static void whenShown(const std::function<void(TSort_frm &)> &step)
    {
        // A zero timer fires only once control is back in an event loop, which is the modal loop
        // of the Show call made right after; if no visible sort dialog exists then, the failure is
        // recorded.
        QTimer::singleShot(0, [step] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<TSort_frm *>(widget); dialog && dialog->isVisible()) {
                    step(*dialog);
                    return;
                }
            }
            QFAIL("no sort dialog was shown");
        });
    }

    static void choose(TSort_frm &dialog, int level, int text)
    {
        // Fails the test when that level's list has no entry with the translated text.
        const int position = dialog.fieldBox(level)->findText(GetText(text));
        QVERIFY(position >= 0);
        dialog.fieldBox(level)->setCurrentIndex(position);
    }

    static void clickOk(TSort_frm &dialog) { dialog.findChild<QPushButton *>(QStringLiteral("bOK"))->click(); }

private slots:
    void initTestCase() { QVERIFY(PrepareTestCase()); }

    void init() { DeleteSettingSection(QStringLiteral("Sort")); }

    void fiveLevels()
    {
        TSort_frm dialog(SortFieldsOf(SortContent::Movies));
        dialog.show();
        QCOMPARE(dialog.windowTitle(), GetText(385));
        const QList<QGroupBox *> groups = dialog.findChildren<QGroupBox *>();
        QCOMPARE(groups.size(), SortChoices::LevelCount);
        QCOMPARE(groups.first()->title(), GetText(387));
        QCOMPARE(groups.last()->title(), GetText(388));
        QCOMPARE(dialog.ascendingButton(0)->text(), GetText(389));
        QCOMPARE(dialog.descendingButton(0)->text(), GetText(390));
        QCOMPARE(dialog.clearAllButton()->text(), GetText(386));
        QCOMPARE(dialog.fieldBox(0)->currentText(), GetText(21));
        // The first level's list lacks the entry that heads the last level's list, so level 0
        // cannot be set to it.
        QCOMPARE(dialog.fieldBox(0)->findText(GetText(299)), -1);
        QCOMPARE(dialog.fieldBox(4)->itemText(0), GetText(299));

        // Each level opens when the one before it has a field, its directions with its own field.
        const int texts[] = {1403, 186, 50, 1648, 169};
        for (int level = 0; level < SortChoices::LevelCount; ++level) {
            QVERIFY(dialog.fieldBox(level)->isEnabled());
            if (level > 0) {
                // Before a level has a field, its descending button and the next level's box stay
                // disabled.
                QVERIFY(!dialog.descendingButton(level)->isEnabled());
                if (level + 1 < SortChoices::LevelCount)
                    QVERIFY(!dialog.fieldBox(level + 1)->isEnabled());
            }
            choose(dialog, level, texts[level]);
            QVERIFY(dialog.descendingButton(level)->isEnabled());
            dialog.descendingButton(level)->click();
        }
        // Levels join in order with ", ", each with the direction clicked.
        QCOMPARE(dialog.choices().orderLine(),
                 QStringLiteral("order by PRODUCTIONYEAR DESC, USERRATING DESC, STUDIO DESC, DATE_ADDED DESC, "
                                "SEQNUMBER DESC"));

        // Level 2 back to "(none)" closes the levels behind it and sets them ascending.
        dialog.fieldBox(1)->setCurrentIndex(0);
        QVERIFY(!dialog.descendingButton(1)->isEnabled());
        for (int level = 2; level < SortChoices::LevelCount; ++level) {
            QVERIFY(!dialog.fieldBox(level)->isEnabled());
            QCOMPARE(dialog.fieldBox(level)->currentIndex(), 0);
            QVERIFY(dialog.ascendingButton(level)->isChecked());
        }
        // Only level 0 is left to sort by.
        QCOMPARE(dialog.choices().orderLine(), QStringLiteral("order by PRODUCTIONYEAR DESC"));

        dialog.clearAllButton()->click();
        QCOMPARE(dialog.fieldBox(0)->currentText(), GetText(21));
        QVERIFY(dialog.ascendingButton(0)->isChecked());
        // Clear all returns level 0 to its starting entry, which maps to TITLESORT, ascending,
        // with focus back on that box.
        QCOMPARE(dialog.choices().orderLine(), QStringLiteral("order by TITLESORT ASC"));
        QCOMPARE(dialog.focusWidget(), dialog.fieldBox(0));
    }

    // A list's sort: OK stores the choices for the list and gives the order line; the next opening
    // starts from them; Cancel gives nothing and stores nothing.
    void listSort()
    {
        const SortFieldList fields = SortFieldsOf(SortContent::WishList);
        whenShown([](TSort_frm &dialog) {
            choose(dialog, 0, 175);
            choose(dialog, 1, 21);
            dialog.descendingButton(1)->click();
            clickOk(dialog);
        });
        // The same caption, GetText(21), maps to lower(TITLE) in the wish list's fields but to
        // TITLESORT for movies, so the SQL comes from the field list passed in.
        QCOMPARE(ShowSortDialog(nullptr, fields, QStringLiteral("ds_WantList")),
                 std::optional<QString>(QStringLiteral("order by THEATREDATE ASC, lower(TITLE) DESC")));
        // Stored keys count levels from 1: the second level, made descending, is Type2.
        QVERIFY(ReadSettingBool(QStringLiteral("Type2"), QStringLiteral("Sort\\ds_WantList"), false));

        QString shown;
        whenShown([&shown](TSort_frm &dialog) {
            // Read before anything is changed, so it shows what the second opening preselected
            // from the stored choices.
            shown = dialog.fieldBox(0)->currentText() + QLatin1Char('|') + dialog.fieldBox(1)->currentText();
            choose(dialog, 0, 322);
            dialog.reject();
        });
        QCOMPARE(ShowSortDialog(nullptr, fields, QStringLiteral("ds_WantList")), std::nullopt);
        QCOMPARE(shown, GetText(175) + QLatin1Char('|') + GetText(21));
        // A fresh SortChoices read back from the settings still gives the first order line, so the
        // level 0 change made before reject was not written.
        SortChoices stored(fields);
        stored.readSettings(QStringLiteral("ds_WantList"));
        QCOMPARE(stored.orderLine(), QStringLiteral("order by THEATREDATE ASC, lower(TITLE) DESC"));
    }

    // A user view's levels: preselected from its SORT texts, given back the same way, nothing
    // stored.
    void userViewLevels()
    {
        QString shown;
        whenShown([&shown](TSort_frm &dialog) {
            shown = dialog.fieldBox(0)->currentText() + QLatin1Char('|') +
                    (dialog.descendingButton(0)->isChecked() ? QStringLiteral("desc") : QStringLiteral("asc"));
            choose(dialog, 2, 50);
            clickOk(dialog);
        });
        const std::optional<QStringList> texts = ShowSortLevelsDialog(
            nullptr, SortFieldsOf(SortContent::Movies), {QStringLiteral("PRODUCTIONYEAR DESC"), "TITLESORT ASC"});
        // The first given text preselects level 0 with its caption and the descending button.
        QCOMPARE(shown, GetText(1403) + QStringLiteral("|desc"));
        // One entry per level, five here: the two given texts, STUDIO ASC for the newly chosen
        // level, and empty strings for the unused levels.
        QCOMPARE(texts, std::optional<QStringList>(
                            QStringList{"PRODUCTIONYEAR DESC", "TITLESORT ASC", "STUDIO ASC", QString(), QString()}));
        // The levels dialog writes no Sort1 key for movies, unlike ShowSortDialog with a list
        // name.
        QVERIFY(!SettingExists(QStringLiteral("Sort1"), QStringLiteral("Sort\\ds_Movie")));
    }
};

RN_GUI_TEST_MAIN(TestGuiSortDialog)
#include "tst_gui_sortdialog.moc"
