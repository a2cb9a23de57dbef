/*
 * Exercises the batch editor TGroupEdit_frm and the move dialog TMoveMovie_frm through a
 * collection that init() resets before each test to two media and three movies. Answers to the
 * dialogs' questions are queued in ui->answers before the click that asks them, and the asked
 * texts are read back from ui->messages. movieValues() takes a text snapshot of the touched
 * columns; comparing it before and after a refused or stopped run shows that nothing was written.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "editing/windows/GroupEdit.h"
#include "editing/windows/MoveMovie.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

// The batch editor and the move dialog as the user drives them: what is asked before a run, what
// Stop leaves behind, and the move dialog's remembered choice.
class TestGuiGroupEdit : public CollectionTest
{
    Q_OBJECT

    void exec(const QString &sql) { FbQuery::execute(db(), sql); }

    // Runs a select and returns its first column as text, one entry per row.
    QStringList column(const QString &sql)
    {
        QStringList values;
        FbQuery q(db());
        q.setSql(sql);
        q.open();
        while (q.next())
            values << q.value(0).toString();
        return values;
    }

    QStringList movieValues()
    {
        // Nulls are turned into -1 or '' so that each row gives a comparable string. Each medium's
        // DATE_MODIFIED is appended too, so a run that changed only media rows would also show up.
        return column(
                   QStringLiteral("select coalesce(MOVIETIME, -1) || '/' || coalesce(CERTIFICATION_ID, -1) || '/' || "
                                  "coalesce(STUDIO, '') from MOVIE order by MOVIE_ID")) +
               column(QStringLiteral("select coalesce(DATE_MODIFIED, '') from MEDIA order by MEDIA_ID"));
    }

    // Pairs that match the movie and medium keys init() inserts: movies 1 and 2 on medium 1, movie
    // 3 on medium 2.
    static QList<BatchRecord> allMovies() { return {{1, 1}, {2, 1}, {3, 2}}; }

    // Picks a field by its translated caption, the argument being a text number passed to GetText;
    // the test fails at once if no item carries that caption.
    static void chooseField(TGroupEdit_frm &dialog, int text)
    {
        const int index = dialog.fieldList()->findText(GetText(text));
        QVERIFY(index >= 0);
        dialog.fieldList()->setCurrentIndex(index);
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const RecordedMessage &message : ui->messages)
            texts << message.text;
        return texts;
    }

private slots:
    void initTestCase() { QVERIFY(openCollection(QStringLiteral("gui-groupedit"))); }

    void cleanupTestCase() { closeCollection(); }

    void init()
    {
        // Both tables are emptied and refilled, and a certification that an earlier test added is
        // removed. Every test therefore starts from three movies with running time 95,
        // certification 1 and studio 'Old'.
        for (const char *table : {"MEDIA", "MOVIE"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        exec(QStringLiteral("delete from CERTIFICATIONLIST where NAME = 'House Rule'"));
        exec(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, DATE_MODIFIED) values (1, 'Box', '2001-01-01')"));
        exec(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, DATE_MODIFIED) values (2, 'Single', '2001-01-01')"));
        for (const auto &[movie, media, index] : {std::tuple{1, 1, 1}, std::tuple{2, 1, 2}, std::tuple{3, 2, 1}}) {
            exec(QStringLiteral("insert into MOVIE (MOVIE_ID, MEDIA_ID, LISTINDEX, TITLE, MOVIETIME, "
                                "CERTIFICATION_ID, STUDIO) values (%1, %2, %3, 'Movie %1', 95, 1, 'Old')")
                     .arg(movie)
                     .arg(media)
                     .arg(index));
        }
        db().commitRetaining();
        // Leftover messages, answers or an event hook from an earlier test would otherwise leak
        // into the next one.
        ui->messages.clear();
        ui->answers.clear();
        ui->onProcessEvents = nullptr;
    }

    void valueEntryFollowsTheField()
    {
        TGroupEdit_frm dialog(db(), BatchContent::Movies, allMovies(), false);
        dialog.show();
        // The first field starts chosen and takes free text. The keep-existing box appears for the
        // list field and is hidden for the last field chosen here.
        QCOMPARE(dialog.fieldList()->currentIndex(), 0);
        QVERIFY(dialog.textValue()->isVisible());
        chooseField(dialog, 220);
        QVERIFY(dialog.listValue()->isVisible());
        QVERIFY(dialog.keepExistingValues()->isVisible());
        QVERIFY(dialog.listValue()->findText(QStringLiteral("Drama"), Qt::MatchFixedString) >= 0);
        chooseField(dialog, 1488);
        QVERIFY(dialog.watchedValue()->isVisible());
        QVERIFY(!dialog.keepExistingValues()->isVisible());
    }

    // Text that is no number is refused with a message before the confirmation is even asked.
    void aRunningTimeInWordsIsRefused()
    {
        const QStringList before = movieValues();
        TGroupEdit_frm dialog(db(), BatchContent::Movies, allMovies(), false);
        chooseField(dialog, 187);
        dialog.textValue()->setText(QStringLiteral("ninety"));
        dialog.OkClick();
        // Only the refusal is recorded, so no batch confirmation was asked, and the dialog ends
        // rejected.
        QCOMPARE(messageTexts(), QStringList({GetTextWithArg(Txt::NotANumberRefused, QStringLiteral("ninety"))}));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(movieValues(), before);
    }

    void aCertificationNotInTheListIsAddedOnlyWhenTheUserAgrees()
    {
        const QStringList before = movieValues();
        TGroupEdit_frm dialog(db(), BatchContent::Movies, allMovies(), false);
        chooseField(dialog, 176);
        dialog.listValue()->setEditText(QStringLiteral("House Rule"));
        // With No, the run stops before the batch question, so exactly one message is recorded and
        // no movie changes.
        ui->answers = {MessageAnswer::No};
        dialog.OkClick();
        QCOMPARE(messageTexts(),
                 QStringList({GetTextWithArg(Txt::AddNameToListQuestion, QStringLiteral("House Rule"))}));
        QCOMPARE(movieValues(), before);

        ui->messages.clear();
        // Two Yes answers: the first adds 'House Rule' to the list, the second confirms the batch,
        // whose question names the record count 3.
        ui->answers = {MessageAnswer::Yes, MessageAnswer::Yes};
        dialog.OkClick();
        QCOMPARE(ui->messages.size(), 2);
        QCOMPARE(ui->messages.at(1).text, GetTextWithArg(Txt::BatchEditQuestion, QStringLiteral("3")));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The key of the newly added name is read back, and all three movies must now carry it.
        const QString key =
            FbQuery::scalar(db(), QStringLiteral("select CERTIFICATION_ID from CERTIFICATIONLIST where NAME = "
                                                 "'House Rule'"))
                .toString();
        QVERIFY(!key.isEmpty());
        QCOMPARE(column(QStringLiteral("select CERTIFICATION_ID from MOVIE order by MOVIE_ID")),
                 QStringList({key, key, key}));
    }

    // Esc during the run is Stop: every record stays as it was and the dialog stays open.
    void escapeStopsTheRunAndChangesNothing()
    {
        const QStringList before = movieValues();
        TGroupEdit_frm dialog(db(), BatchContent::Movies, allMovies(), false);
        dialog.show();
        chooseField(dialog, 50);
        dialog.textValue()->setText(QStringLiteral("New Studio"));
        ui->answers = {MessageAnswer::Yes};
        bool stoppedWhileRunning = false;
        // The hook runs whenever the dialog pumps events. It acts only once the run is underway:
        // it checks that OK is disabled and that Cancel reads Stop, then presses Esc.
        ui->onProcessEvents = [&] {
            if (!dialog.running())
                return;
            QVERIFY(!dialog.okButton()->isEnabled());
            QCOMPARE(dialog.cancelButton()->text(), GetText(Txt::Stop));
            QTest::keyClick(&dialog, Qt::Key_Escape);
            stoppedWhileRunning = true;
        };
        dialog.OkClick();
        // Cleared at once, because the lambda holds references to the dialog and to the local
        // flag.
        ui->onProcessEvents = nullptr;
        QVERIFY(stoppedWhileRunning);
        QVERIFY(dialog.isVisible());
        // The last message is the stop notice. The unchanged snapshot means that records handled
        // before the Esc are not kept either.
        QCOMPARE(ui->messages.constLast().text, GetText(Txt::BatchEditStopped));
        QCOMPARE(movieValues(), before);
        QVERIFY(dialog.okButton()->isEnabled());
        QCOMPARE(dialog.cancelButton()->text(), GetText(Txt::Cancel));
    }

    void moveDialogMovesToTheFocusedMediumAndKeepsItsChoice()
    {
        // With the stored section removed, the delete-source box starts unchecked; the dialog
        // built at the end checks that the ticked choice was remembered.
        DeleteSettingSection(QStringLiteral("Move Movie"));
        {
            // Movie 3 sits on medium 2, and the target list offers two media.
            TMoveMovie_frm dialog(db(), 3, 2, nullptr);
            QVERIFY(!dialog.deleteSourceIfEmpty()->isChecked());
            QCOMPARE(dialog.targetList()->model()->rowCount(), 2);
            // It starts on a medium the movie can go to; its own medium is none.
            QVERIFY(dialog.okButton()->isEnabled());
            // Focusing the movie's own medium disables OK, and an OK click there leaves the result
            // at 0.
            QVERIFY(dialog.focusMedium(2));
            QVERIFY(!dialog.okButton()->isEnabled());
            dialog.OkClick();
            QCOMPARE(dialog.result(), 0);
            QVERIFY(dialog.focusMedium(1));
            QVERIFY(dialog.okButton()->isEnabled());
            dialog.deleteSourceIfEmpty()->setChecked(true);
            dialog.OkClick();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        // Movie 3 now follows medium 1's two movies at list index 3, and medium 2, left empty, is
        // gone because the box was ticked.
        QCOMPARE(column(QStringLiteral("select cast(MOVIE_ID as integer) || ':' || cast(MEDIA_ID as integer) || ':' "
                                       "|| LISTINDEX from MOVIE order by MOVIE_ID")),
                 QStringList({"1:1:1", "2:1:2", "3:1:3"}));
        QCOMPARE(column(QStringLiteral("select MEDIA_ID from MEDIA")), QStringList({"1"}));
        // A fresh dialog reads the remembered choice, so its box starts checked.
        TMoveMovie_frm again(db(), 1, 1, nullptr);
        QVERIFY(again.deleteSourceIfEmpty()->isChecked());
    }
};

RN_GUI_TEST_MAIN(TestGuiGroupEdit)
#include "tst_gui_groupedit.moc"
