/*
 * Exercises the dialogs reached from the movie editor's lists on a committed fixture: medium 30,
 * movie 301 and person 1. cases() maps a dialog name to the steps that open it from its button and
 * fill it, plus a query that counts what it wrote. writtenWithTheEntryOnly runs every case once
 * with a save and once without, then counts after DiscardSession. Modal dialogs are driven by
 * whenShown, which is armed before the click that opens them. cleanup deletes what the dialogs can
 * write and commits, so each test starts from the fixture.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "editing/EntryEditor.h"
#include "editing/MovieGroups.h"
#include "editing/windows/DetailDialogs.h"
#include "editing/windows/EditLookup.h"
#include "editing/windows/MediaTypes.h"
#include "editing/windows/NewMovie.h"
#include "editing/windows/NewMovieGroup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

// The dialogs of the editor's lists, opened from its buttons as the user does: what they write
// lasts when the entry is saved and is gone when the editor is closed without saving.
class TestEditorListDialogs : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    TDM1 dm;
    MovieEditorOptions options;
    // These ids match the medium and movie inserted in initTestCase.
    static constexpr double MediaId = 30;
    static constexpr double MovieId = 301;

    void sql(const QString &statement) { FbQuery::execute(dm.MainConnection, statement); }
    QVariant scalar(const QString &select) { return FbQuery::scalar(dm.MainConnection, select); }

    // Runs work on the modal dialog of type T as soon as it shows.
    template <typename T> static void whenShown(std::function<void(T *)> work)
    {
        // A zero-delay shot runs once the opening call is processing events. Until a modal widget
        // of type T is active it schedules itself again, and then it runs work exactly once.
        QTimer::singleShot(0, [work] {
            auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!dialog) {
                whenShown<T>(work);
                return;
            }
            work(dialog);
        });
    }
    static QPushButton *dialogButton(QWidget *parent, EditorDialog dialog)
    {
        // Buttons are found by their "editorDialog" property, not by object name. The first child
        // whose property equals the enum value is returned, or nullptr if none does.
        for (QPushButton *button : parent->findChildren<QPushButton *>())
            if (button->property("editorDialog").isValid() &&
                button->property("editorDialog").toInt() == static_cast<int>(dialog))
                return button;
        return nullptr;
    }

    using Step = std::function<void(TNewMovie_frm &)>;
    // The steps of each dialog, from its button to its OK, and the query that counts what it wrote.
    struct Case
    {
        Step run;
        QString count;
    };
    QMap<QString, Case> cases()
    {
        // A fresh map is built on every call. QMap orders it by key, which fixes the row order of
        // the data table.
        QMap<QString, Case> all;
        // Sets organisation Guild, prize Prize and won, and adds person 1 as recipient "lead". The
        // count needs the award with RESULT 1 and a recipient row with TEMPORARY 0.
        all[QStringLiteral("award")] = {[](TNewMovie_frm &editor) {
                                            whenShown<TAddAwards_frm>([](TAddAwards_frm *d) {
                                                d->organizationField()->setEditText(QStringLiteral("Guild"));
                                                d->nameField()->setEditText(QStringLiteral("Prize"));
                                                d->wonButton()->setChecked(true);
                                                QVERIFY(d->addRecipient(1, QStringLiteral("lead")));
                                                d->accept();
                                            });
                                            dialogButton(&editor, EditorDialog::Awards)->click();
                                            QCOMPARE(editor.findChild<QTableWidget *>("grdAwards")->rowCount(), 1);
                                        },
                                        "select count(*) from MOVIEAWARDS_PERSON M, MOVIEAWARDS A where "
                                        "A.MOVIE_ID = 301 and A.RESULT = 1 and M.MOVIE_ID = 301 and M.TEMPORARY = 0"};
        all[QStringLiteral("technical data")] = {
            [](TNewMovie_frm &editor) {
                whenShown<TAddTechData_frm>([](TAddTechData_frm *d) {
                    // The editor's technical data grid must show the one new row, and the count
                    // joins it to the list entry named Film Stock.
                    d->typeField()->setEditText(QStringLiteral("Film Stock"));
                    d->valueField()->setEditText(QStringLiteral("35 mm"));
                    d->accept();
                });
                dialogButton(&editor, EditorDialog::TechnicalData)->click();
                QCOMPARE(editor.findChild<QTableWidget *>("grdTechData")->rowCount(), 1);
            },
            "select count(*) from TECHNICALDATA T, TECHNICALDATALIST L where T.MOVIE_ID = 301 and "
            "L.TECHNICALDATA_ID = T.TECHNICALDATA_ID and L.NAME = 'Film Stock'"};
        // The count requires EPISODE 1, so the first episode of movie 301 must get number 1.
        all[QStringLiteral("episode")] = {[](TNewMovie_frm &editor) {
                                              whenShown<TAddEpisode_frm>([](TAddEpisode_frm *d) {
                                                  d->nameField()->setText(QStringLiteral("Pilot"));
                                                  d->accept();
                                              });
                                              dialogButton(&editor, EditorDialog::Episodes)->click();
                                          },
                                          "select count(*) from TVSERIES where MOVIE_ID = 301 and EPISODE = 1 and "
                                          "EPISODENAME = 'Pilot'"};
        all[QStringLiteral("genre lookup")] = {
            [](TNewMovie_frm &editor) {
                whenShown<TEditLookup_frm>([](TEditLookup_frm *d) {
                    d->nameField()->setText(QStringLiteral("Western"));
                    d->AddClick();
                    d->accept();
                });
                // The lookup editor button is searched only among the children of the genre list's
                // parent widget.
                QListWidget *genres = editor.findChild<QListWidget *>("lstGenres");
                dialogButton(genres->parentWidget(), EditorDialog::LookupEditor)->click();
            },
            "select count(*) from GENRELIST where NAME = 'Western'"};
        all[QStringLiteral("media type")] = {
            [](TNewMovie_frm &editor) {
                whenShown<TMediaTypes_frm>([](TMediaTypes_frm *d) {
                    // NewClick starts a new media type before its name and length flag are set.
                    d->NewClick();
                    d->nameField()->setText(QStringLiteral("Reel"));
                    d->lengthBox()->setChecked(true);
                    d->accept();
                });
                dialogButton(&editor, EditorDialog::MediaTypes)->click();
            },
            "select count(*) from MEDIATYPE where NAME = 'Reel' and SPECIFYLENGTH = 1"};
        all[QStringLiteral("movie group")] = {
            [](TNewMovie_frm &editor) {
                whenShown<TNewMovieGroup_frm>([](TNewMovieGroup_frm *d) {
                    // The group dialog opens with a single row and with OK, Up and Down disabled.
                    // The movie must end up in the new group at GROUP_INDEX 1.
                    QCOMPARE(d->grid()->rowCount(), 1);
                    QVERIFY(!d->okButton()->isEnabled());
                    QVERIFY(!d->moveUpButton()->isEnabled());
                    QVERIFY(!d->moveDownButton()->isEnabled());
                    d->nameField()->setEditText(QStringLiteral("Lone Keeper"));
                    d->accept();
                });
                editor.findChild<QAction *>("actMovieGroup")->trigger();
                // The status bar names the group at once.
                QVERIFY(editor.findChild<QLabel *>("GroupPanel")->text().contains(QStringLiteral("Lone Keeper")));
            },
            "select count(*) from MOVIE M, MOVIEGROUP G where M.MOVIE_ID = 301 and G.GROUP_ID = M.GROUP_ID and "
            "G.NAME = 'Lone Keeper' and M.GROUP_INDEX = 1"};
        return all;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("editorlistdialogs")), false, true, false));
        sql(QStringLiteral(
            "insert into MEDIA (MEDIA_ID, TITLE, SEQNUMBER, MEDIATYPE_ID) values (30, 'Keeper', 30, 1)"));
        sql(QStringLiteral("insert into MEDIA_GFX (MEDIA_ID) values (30)"));
        sql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE) values (30, 301, 1, 'Keeper')"));
        sql(QStringLiteral("insert into PERSON (PERSON_ID, NAME) values (1, 'Jonas Reyes')"));
        dm.MainConnection.commitRetaining();
        // Called after the fixture has been committed.
        RegisterEditorListDialogs();
    }

    void cleanup()
    {
        // Removes every row the cases and the other tests can write, resets the group of every
        // movie, and commits.
        sql(QStringLiteral("delete from MOVIEAWARDS"));
        sql(QStringLiteral("delete from MOVIEAWARDS_PERSON"));
        sql(QStringLiteral("delete from TECHNICALDATA"));
        sql(QStringLiteral("delete from TVSERIES"));
        sql(QStringLiteral("delete from GENRELIST where NAME = 'Western'"));
        sql(QStringLiteral("delete from MEDIATYPE where NAME = 'Reel'"));
        sql(QStringLiteral("delete from MOVIEGROUP"));
        sql(QStringLiteral("update MOVIE set GROUP_ID = 0, GROUP_INDEX = 0"));
        dm.MainConnection.commitRetaining();
        ui.messages.clear();
        ui.answers.clear();
    }

    void writtenWithTheEntryOnly_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("save");
        // Each dialog gives two rows: one where the entry is saved and one where it is not.
        for (const QString &dialog : cases().keys()) {
            QTest::addRow("%s saved", qPrintable(dialog)) << dialog << true;
            QTest::addRow("%s not saved", qPrintable(dialog)) << dialog << false;
        }
    }
    void writtenWithTheEntryOnly()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, save);
        const Case step = cases().value(dialog);
        {
            TNewMovie_frm editor(options);
            editor.FMediaID = MediaId;
            editor.show();
            step.run(editor);
            QVERIFY(editor.ChangesMadeToCurrentEntry);
            // The count is 1 while the editor is still open, whichever way it will end, so the
            // dialog wrote into the session.
            QCOMPARE(scalar(step.count).toInt(), 1);
            if (save)
                QVERIFY(editor.SaveClick());
            else
                ui.answers << MessageAnswer::No;
            editor.close();
        }
        // What the session left is all there is once the open transaction is thrown away.
        DiscardSession(dm);
        // DiscardSession leaves the row only when SaveClick committed it.
        QCOMPARE(scalar(step.count).toInt(), save ? 1 : 0);
    }

    // Leaving an episode with unsaved input asks first: Cancel (the question's Escape) keeps the
    // dialog and its input, No throws the input away, Yes stores it.
    void leavingAnEditedEpisodeAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<int>("stored");
        QTest::newRow("cancelled") << int(MessageAnswer::Cancel) << true << 0;
        QTest::newRow("not saved") << int(MessageAnswer::No) << false << 0;
        QTest::newRow("saved") << int(MessageAnswer::Yes) << false << 1;
    }
    void leavingAnEditedEpisodeAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, stays);
        QFETCH(int, stored);
        const QString count =
            QStringLiteral("select count(*) from TVSERIES where MOVIE_ID = 301 and EPISODENAME = 'Pilot'");
        // Each answer is tried through Escape and through NextClick. Visibility is checked only
        // for Escape, because NextClick moves on instead of closing.
        for (const bool byStep : {false, true}) {
            TAddEpisode_frm dialog(MovieId, -1, false);
            dialog.show();
            dialog.nameField()->setText(QStringLiteral("Pilot"));
            ui.messages.clear();
            ui.answers = {static_cast<MessageAnswer>(answer)};
            if (byStep)
                dialog.NextClick();
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
            QCOMPARE(ui.messages.size(), 1);
            QCOMPARE(ui.messages.first().text, GetText(Txt::UnsavedChangesQuestion));
            if (!byStep)
                QCOMPARE(dialog.isVisible(), stays);
            QCOMPARE(dialog.nameField()->text().isEmpty(), false);
            // Only Yes leaves a Pilot row. This check runs before TVSERIES is cleared without a
            // commit.
            QCOMPARE(scalar(count).toInt(), stored);
            sql(QStringLiteral("delete from TVSERIES"));
            // The name is still in the field, so this No answers the question reject may ask.
            ui.answers << MessageAnswer::No;
            dialog.reject();
        }
    }

    void pickListHoldsExactlyTheTickedNames()
    {
        // Only Drama starts ticked. "Gone From The Table" is not in GENRELIST and is not part of
        // the result.
        QStringList items{QStringLiteral("Drama"), QStringLiteral("Gone From The Table")};
        TAddLookup_frm dialog;
        dialog.TableName = QStringLiteral("GENRELIST");
        dialog.CheckList = &items;
        dialog.show();
        QListWidget *list = dialog.list();
        for (int row = 0; row < list->count(); ++row) {
            const QString name = list->item(row)->text();
            QCOMPARE(list->item(row)->checkState(), name == QLatin1String("Drama") ? Qt::Checked : Qt::Unchecked);
            if (name == QLatin1String("Thriller") || name == QLatin1String("Action"))
                list->item(row)->setCheckState(Qt::Checked);
            if (name == QLatin1String("Drama"))
                list->item(row)->setCheckState(Qt::Unchecked);
        }
        dialog.accept();
        // Unticking Drama and ticking Action and Thriller leaves items holding exactly those two
        // names.
        QCOMPARE(items, (QStringList{"Action", "Thriller"}));
    }

    void lookupEditorRefusesAndExplains()
    {
        // Links Drama to movie 301 without committing, so the genre is in use.
        sql(QStringLiteral("insert into GENRE (MOVIE_ID, GENRE_ID) select 301, GENRE_ID from GENRELIST where NAME = "
                           "'Drama'"));
        TEditLookup_frm dialog;
        dialog.setTable(LookupTableOf(QStringLiteral("GENRELIST")), QString());
        dialog.show();
        dialog.nameField()->setText(QStringLiteral("Drama"));
        dialog.AddClick();
        const QList<QListWidgetItem *> drama = dialog.list()->findItems(QStringLiteral("Drama"), Qt::MatchExactly);
        QCOMPARE(drama.size(), 1);
        dialog.list()->setCurrentItem(drama.first());
        dialog.RemoveClick();
        // Adding a Drama that already exists gives NameExistsAlready. Removing it gives
        // LookupInUse for the genre list, ending with a use count of 1, and Drama stays in the
        // list.
        QCOMPARE(ui.messages.size(), 2);
        QCOMPARE(ui.messages.at(0).text, GetText(Txt::NameExistsAlready));
        QVERIFY(ui.messages.at(1).text.startsWith(GetTextWithArg(Txt::LookupInUse, GetText(Txt::GenreList))));
        QVERIFY(ui.messages.at(1).text.endsWith(GetTextWithArg(Txt::LookupUsedBy, QStringLiteral("1"))));
        QCOMPARE(dialog.list()->findItems(QStringLiteral("Drama"), Qt::MatchExactly).size(), 1);
        dialog.reject();
        // Undoes the GENRE link and whatever the dialog left pending.
        dm.MainConnection.rollbackRetaining();
    }

    void mediaTypeIconThatIsNoPictureIsRefused()
    {
        QTemporaryDir folder;
        // The file has a picture extension but text content, so loadIconFile has to refuse it on
        // content.
        const QString fake = folder.filePath(QStringLiteral("icon.jpg"));
        QFile file(fake);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        TMediaTypes_frm dialog;
        QVERIFY(!dialog.loadIconFile(fake));
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().text, GetText(Txt::NotAPicture));
        dialog.reject();
        dm.MainConnection.rollbackRetaining();
    }

    // Up and Down offer only a move that can be made from the focused row, and follow it as it moves.
    void groupOrderButtonsFollowTheFocusedRow()
    {
        // Adds movies 302 and 303 to medium 30 without committing. Together with 301 they are
        // tagged for the new-group dialog, which then lists three rows.
        for (int i = 2; i <= 3; ++i)
            sql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE) values (30, %1, %2, "
                               "'Keeper %2')")
                    .arg(300 + i)
                    .arg(i));
        TagMoviesForNewGroup(dm.MainConnection, {301, 302, 303});
        {
            TNewMovieGroup_frm dialog({}, true);
            const struct
            {
                int row;
                bool up;
                bool down;
            } rows[] = {{0, false, true}, {1, true, true}, {2, true, false}};
            for (const auto &row : rows) {
                dialog.grid()->setCurrentCell(row.row, 1);
                QCOMPARE(dialog.moveUpButton()->isEnabled(), row.up);
                QCOMPARE(dialog.moveDownButton()->isEnabled(), row.down);
            }
            dialog.grid()->setCurrentCell(1, 1);
            // Moving row 1 up makes row 0 current, and at the top Up is disabled.
            dialog.MoveUpClick();
            QCOMPARE(dialog.grid()->currentRow(), 0);
            QVERIFY(!dialog.moveUpButton()->isEnabled());
            dialog.reject();
        }
        // Undoes the two extra movies and the group tags.
        dm.MainConnection.rollbackRetaining();
    }
};

RN_GUI_TEST_MAIN(TestEditorListDialogs)
#include "tst_gui_editorlists.moc"
