#include "TestSupport.h"

#include "app/WidgetsUserInterface.h"
#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/MediaDelete.h"
#include "database/RowVersion.h"
#include "editing/windows/NewMovie.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

// The movie editor of this program while another client (a second attachment) changes or deletes
// the entry it shows, on a local file and on the test server that scripts/test starts
// (REELNEST_FB_SERVER=127.0.0.1/<port>); and the question's box itself.
class TestGuiSharedEditing : public QObject
{
    Q_OBJECT

    MovieEditorOptions options;

    // A new collection with one entry (medium 1 "Box", movie 10 "Old Title") for this process and
    // the other client.
    static bool openCollection(const QString &where, TDM1 &dm, FbConnection &other)
    {
        const QString collection = TestCollectionAt(where, QStringLiteral("guisharedediting"));
        if (collection.isEmpty())
            return false;
        if (!dm.CreateRNZDB(collection, false, true, false))
            return false;
        other.setDatabaseName(collection);
        other.connect();
        other.startTransaction();
        theyDo(other, QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, SEQNUMBER, LEND_ID) "
                                     "values (1, 'Box', 'box', 1, -1)"));
        theyDo(other, QStringLiteral("insert into MEDIA_GFX (MEDIA_ID) values (1)"));
        theyDo(other, QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, PLOT, DISCNO) "
                                     "values (1, 10, 1, 'Old Title', 'Old plot', 1)"));
        return true;
    }

    static void theyDo(FbConnection &other, const QString &sql)
    {
        FbQuery::execute(other, sql);
        other.commitRetaining();
    }

    static QString entryRows(FbConnection &db)
    {
        return SelectColumn(db, QStringLiteral("select m.TITLE || ' / ' || v.TITLE || ' / ' || "
                                               "coalesce(cast(v.PLOT as varchar(100)), '') from MEDIA m join MOVIE v "
                                               "on v.MEDIA_ID = m.MEDIA_ID order by m.MEDIA_ID, v.LISTINDEX"))
            .join(QLatin1String(" | "));
    }

    template <typename T> static T *field(TNewMovie_frm &editor, const char *name)
    {
        T *child = editor.findChild<T *>(QLatin1String(name));
        if (!child)
            qFatal("no field %s", name);
        return child;
    }

private slots:
    void initTestCase() { QVERIFY(PrepareTestCase()); }

    // B's editor was opened before A retitled the movie; B changes the plot and saves: B is asked,
    // and each answer does what it says.
    void theEditorAsksBeforeItOverwrites_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("answer"); // Reload, Overwrite, Cancel
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("shownPlot");
        for (const char *where : {"local", "server"}) {
            QTest::addRow("%s, reload", where)
                << QString::fromLatin1(where) << 0 << QStringLiteral("Box / A's Title / Old plot")
                << QStringLiteral("A's Title") << QStringLiteral("Old plot");
            QTest::addRow("%s, overwrite", where)
                << QString::fromLatin1(where) << 1 << QStringLiteral("Box / Old Title / B's plot")
                << QStringLiteral("Old Title") << QStringLiteral("B's plot");
            QTest::addRow("%s, cancel", where)
                << QString::fromLatin1(where) << 2 << QStringLiteral("Box / A's Title / Old plot")
                << QStringLiteral("Old Title") << QStringLiteral("B's plot");
        }
    }
    void theEditorAsksBeforeItOverwrites()
    {
        QFETCH(QString, where);
        QFETCH(int, answer);
        QFETCH(QString, stored);
        QFETCH(QString, shownTitle);
        QFETCH(QString, shownPlot);
        RecordingUserInterface ui;
        TDM1 dm;
        FbConnection other;
        if (!openCollection(where, dm, other))
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        TNewMovie_frm editor(options);
        editor.FMediaID = 1;
        editor.show();
        theyDo(other, QStringLiteral("update MOVIE set TITLE = 'A''s Title' where MOVIE_ID = 10"));
        field<QPlainTextEdit>(editor, "mmPlot")->setPlainText(QStringLiteral("B's plot"));

        ui.choiceAnswers = {answer};
        QCOMPARE(editor.SaveClick(), answer == 1);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().text, GetTextWithArg(Txt::ChangedByAnotherUser, QStringLiteral("Box")));
        QCOMPARE(ui.messages.first().choices,
                 (QStringList{GetText(Txt::ReloadButton), GetText(Txt::OverwriteButton), GetText(Txt::Cancel)}));
        QCOMPARE(entryRows(other), stored);
        QCOMPARE(field<QLineEdit>(editor, "edMovieTitle")->text(), shownTitle);
        QCOMPARE(field<QPlainTextEdit>(editor, "mmPlot")->toPlainText(), shownPlot);
        QVERIFY(editor.isVisible());
    }

    // A deletes the entry while B edits it: B's save asks; Save as New stores B's input as a new
    // entry, Discard stores nothing and closes the editor, Cancel keeps the input.
    void theEditorAsksAboutADeletedEntry_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("answer"); // Save as New, Discard, Cancel
        QTest::addColumn<QString>("stored");
        for (const char *where : {"local", "server"}) {
            QTest::addRow("%s, save as new", where)
                << QString::fromLatin1(where) << 0 << QStringLiteral("B's Box / Old Title / B's plot");
            QTest::addRow("%s, discard", where) << QString::fromLatin1(where) << 1 << QString();
            QTest::addRow("%s, cancel", where) << QString::fromLatin1(where) << 2 << QString();
        }
    }
    void theEditorAsksAboutADeletedEntry()
    {
        QFETCH(QString, where);
        QFETCH(int, answer);
        QFETCH(QString, stored);
        RecordingUserInterface ui;
        TDM1 dm;
        FbConnection other;
        if (!openCollection(where, dm, other))
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        TNewMovie_frm editor(options);
        editor.FMediaID = 1;
        editor.show();
        // A deletes the entry as the program does.
        QVERIFY(DeleteMedium(other, 1));
        other.commitRetaining();
        field<QLineEdit>(editor, "edMediaTitle")->setText(QStringLiteral("B's Box"));
        field<QPlainTextEdit>(editor, "mmPlot")->setPlainText(QStringLiteral("B's plot"));

        ui.choiceAnswers = {answer};
        QCOMPARE(editor.SaveClick(), answer == 0);
        QCOMPARE(ui.messages.first().text, GetTextWithArg(Txt::DeletedByAnotherUser, QStringLiteral("Box")));
        QCOMPARE(ui.messages.first().choices,
                 (QStringList{GetText(Txt::SaveAsNewButton), GetText(Txt::DiscardButton), GetText(Txt::Cancel)}));
        QCOMPARE(entryRows(other), stored);
        QCoreApplication::processEvents();
        QCOMPARE(editor.isVisible(), answer != 1);
        if (answer == 2)
            QCOMPARE(field<QPlainTextEdit>(editor, "mmPlot")->toPlainText(), QStringLiteral("B's plot"));
        if (answer == 0)
            QCOMPARE(editor.FMediaID, FbQuery::scalar(other, QStringLiteral("select MEDIA_ID from MEDIA")).toDouble());
    }

    // In the box itself, Escape and Enter both mean Cancel: no key alone drops or overwrites input.
    // The box is also written as a picture, questions-*.png, into the folder that
    // REELNEST_QUESTION_PICTURES names (the test's own temporary folder without it).
    void theQuestionsKeysMeanCancel_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("key");
        QTest::newRow("changed, Escape") << int(RowState::Changed) << int(Qt::Key_Escape);
        QTest::newRow("changed, Enter") << int(RowState::Changed) << int(Qt::Key_Return);
        QTest::newRow("deleted, Escape") << int(RowState::Deleted) << int(Qt::Key_Escape);
        QTest::newRow("deleted, Enter") << int(RowState::Deleted) << int(Qt::Key_Return);
    }
    void theQuestionsKeysMeanCancel()
    {
        QFETCH(int, state);
        QFETCH(int, key);
        WidgetsUserInterface widgets;
        QString picture;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            picture = qEnvironmentVariable("REELNEST_QUESTION_PICTURES", TestHome()) +
                      QStringLiteral("/questions-%1.png").arg(state);
            box->grab().save(picture);
            QTest::keyClick(box, Qt::Key(key));
        });
        QCOMPARE(AskAboutConflict(RowState(state), QStringLiteral("Harbour Lights")), ConflictAnswer::Cancel);
        QVERIFY(!picture.isEmpty());
        qInfo("%s", qPrintable(picture));
    }
};

RN_GUI_TEST_MAIN(TestGuiSharedEditing)
#include "tst_gui_sharedediting.moc"
