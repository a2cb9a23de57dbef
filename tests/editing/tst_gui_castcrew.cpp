/*
 * Drives the cast-and-crew dialog, the "Cast and Credits" tab and the person window against a
 * collection built in initTestCase. The collection has persons P1 to P6, medium 30, and movies 301
 * and 302, whose cast and crew rows are inserted through link. Every test works in dm's session.
 * cleanup calls DiscardSession to drop whatever a test left uncommitted, and it also empties the
 * shared cast clipboard and the recorded messages and answers. Modal windows are driven by
 * onModal, which has to be armed before the call that opens the window. scalar, count, castOf and
 * personName read back the database state that the tests compare, and ui.answers supplies the
 * replies to questions the code asks.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "editing/EntryEditor.h"
#include "editing/windows/AddCastCrew.h"
#include "editing/windows/CastCredits.h"
#include "editing/windows/NewMovie.h"
#include "editing/windows/NewPerson.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Runs work on the modal window of type T once it is shown; the test's call that opens it returns
// after work closed it.
template <typename T> void onModal(std::function<void(T *)> work)
{
    // The timer has no parent and deletes itself through deleteLater once it has found the window.
    // It polls every 10 ms because the window only appears after the blocking call that opens it
    // has started running.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, work] {
        auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
        // Any tick where no visible window of type T is the active modal widget is skipped, and
        // the timer keeps running.
        if (!window || !window->isVisible())
            return;
        // The timer is stopped before work runs so that a later tick cannot enter work a second
        // time while work is processing events.
        timer->stop();
        timer->deleteLater();
        work(window);
    });
    timer->start();
}

// This is a valid picture filled with one colour. Tests tell which picture ended up in a window by
// its width and height.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

} // namespace

// The cast and crew dialog, the editor's "Cast and Credits" tab and the person window, on a real
// collection.
class TestGuiCastCrew : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    // MainConnection of this data module holds the test session, and every helper below queries
    // through it.
    TDM1 dm;
    MovieEditorOptions options;
    // These ids match the rows initTestCase inserts: medium 30 holds movie 301 "First" and movie
    // 302 "Second".
    const double m_mediaId = 30;
    const double m_first = 301;
    const double m_second = 302;

    FbConnection &db() { return dm.MainConnection; }
    void sql(const QString &statement) { FbQuery::execute(db(), statement); }
    QVariant scalar(const QString &select) { return FbQuery::scalar(db(), select); }
    int count(const QString &select) { return scalar(select).toInt(); }
    // Inserts one CASTCREW row without committing it, with LEADROLE always 0. ROLE_ID 0 is the
    // cast that castOf reads. In these tests role 1 shows as Director, role 2 as Producer and role
    // 3 as Writing Credits.
    void link(double movie, int person, int role, int listIndex, const QString &character = QString())
    {
        sql(QStringLiteral("insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, CHARACTERNAME, LEADROLE) "
                           "values (%1, %2, %3, %4, %5, 0)")
                .arg(SqlKey(movie))
                .arg(person)
                .arg(role)
                .arg(listIndex)
                .arg(QuotedStr(character)));
    }
    // The names of a group as the tab shows them.
    static QStringList names(const TCastCredits *tab, CastGroup group)
    {
        // Reads the rows in the order the tab holds them, so comparisons also check the order.
        QStringList result;
        for (const CastCrewRow &row : tab->rows(group))
            result << row.name;
        return result;
    }
    QStringList castOf(double movie)
    {
        // Each cast row becomes "NAME LISTINDEX", ordered by LISTINDEX, so one comparison checks
        // both order and numbering. For example, after P2 is deleted from P1 to P4, it reads "P1
        // 1", "P3 2", "P4 3".
        return SelectColumn(db(), QStringLiteral("select PERSON.NAME || ' ' || LISTINDEX from CASTCREW, PERSON where "
                                                 "PERSON.PERSON_ID = CASTCREW.PERSON_ID and MOVIE_ID = %1 and "
                                                 "ROLE_ID = 0 order by LISTINDEX")
                                      .arg(SqlKey(movie)));
    }
    QString personName(int person)
    {
        return scalar(QStringLiteral("select NAME from PERSON where PERSON_ID = %1").arg(person)).toString();
    }

private slots:
    // The fixture is committed with commitRetaining, so the DiscardSession in cleanup never
    // removes it. Movie 301 gets P1 to P4 as cast at list indexes 1 to 4 with characters "Role n",
    // plus P5 as crew in role 1. Movie 302 has only P2 as cast, which the paste test builds on.
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("guicastcrew")), false, true, false));
        // The same number fills both placeholders, so person n is named "Pn".
        for (int person = 1; person <= 6; ++person)
            sql(QStringLiteral("insert into PERSON (PERSON_ID, NAME) values (%1, 'P%1')").arg(person));
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, SEQNUMBER, NOOFDISCS, MEDIATYPE_ID, "
                           "LEND_ID) values (30, 'Shelf', 'shelf', 30, 1, 1, -1)"));
        sql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, DISCNO) values (30, 301, 1, "
                           "'First', 1)"));
        sql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, DISCNO) values (30, 302, 2, "
                           "'Second', 1)"));
        for (int person = 1; person <= 4; ++person)
            link(m_first, person, 0, person, QStringLiteral("Role %1").arg(person));
        link(m_first, 5, 1, 1);
        link(m_second, 2, 0, 1, QStringLiteral("Own"));
        db().commitRetaining();
    }

    // Only work left pending in the session is thrown away. A test that commits a change to
    // fixture rows restores those rows and commits again itself.
    void cleanup()
    {
        DiscardSession(dm);
        SharedCastCrewClipboard().clear();
        ui.messages.clear();
        ui.answers.clear();
    }

    void castDialogMakesANewPersonAndLinksItInOneStep()
    {
        // Movie 900 has no rows yet, so the first member added must get LISTINDEX 1.
        // FDataControllerInUse is counted to check that the dialog calls it once for each member
        // added.
        const double movie = 900;
        int reloads = 0;
        TAddCastCrew_frm dialog(CastGroup::Cast, movie, true);
        dialog.FDataControllerInUse = [&] { ++reloads; };
        dialog.show();
        QCOMPARE(dialog.windowTitle(), GetText(Txt::Cast));
        QCOMPARE(dialog.roleField()->currentText(), QStringLiteral("Actor"));
        // In the Cast group the role is fixed to Actor, and Add stays disabled until a name is
        // typed.
        QVERIFY(!dialog.roleField()->isEnabled());
        QVERIFY(!dialog.addButton()->isEnabled());

        // The typing rule capitalises as the name is typed.
        QTest::keyClicks(dialog.nameField()->lineEdit(), QStringLiteral("nora vance"));
        QCOMPARE(dialog.nameField()->currentText(), QStringLiteral("Nora Vance"));
        QVERIFY(dialog.addButton()->isEnabled());
        QTest::keyClicks(dialog.characterNameField(), QStringLiteral("the pilot"));
        dialog.leadRoleField()->setChecked(true);
        // One click creates the person and links it. The character name is stored capitalised as
        // "The Pilot", and the lead-role tick is stored as LEADROLE 1.
        QTest::mouseClick(dialog.addButton(), Qt::LeftButton);

        // The dialog assigns the new person's id, so the test looks it up by name.
        const QVariant person = scalar(QStringLiteral("select PERSON_ID from PERSON where NAME = 'Nora Vance'"));
        QVERIFY(!person.isNull());
        QCOMPARE(SelectRow(db(), QStringLiteral("select LISTINDEX, CHARACTERNAME, LEADROLE from CASTCREW where "
                                                "MOVIE_ID = 900 and ROLE_ID = 0 and PERSON_ID = ") +
                                     SqlKey(person.toDouble())),
                 (QVariantMap{{"LISTINDEX", 1}, {"CHARACTERNAME", "The Pilot"}, {"LEADROLE", 1}}));
        // Ready for the next member.
        QVERIFY(dialog.isVisible());
        QCOMPARE(reloads, 1);
        QVERIFY(dialog.nameField()->currentText().isEmpty());
        QVERIFY(dialog.characterNameField()->text().isEmpty());
        QVERIFY(!dialog.leadRoleField()->isChecked());
        // changesMade still reports the earlier insert after the fields have been reset for the
        // next member.
        QVERIFY(dialog.changesMade());

        // The same actor again, now chosen from the list: nothing is added and nothing is said.
        dialog.nameField()->setCurrentIndex(dialog.nameField()->findText(QStringLiteral("Nora Vance")));
        QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
        QCOMPARE(count(QStringLiteral("select count(*) from CASTCREW where MOVIE_ID = 900")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from PERSON where NAME = 'Nora Vance'")), 1);
        QVERIFY(ui.messages.isEmpty());
        // The rows inserted above were never committed, so cleanup discards them.
        dialog.reject();
    }

    void crewDialogChangesARowInPlace()
    {
        // Movie 910 gets P1 in role 1 and P2 in role 2, both uncommitted.
        link(910, 1, 1, 1);
        link(910, 2, 2, 2);
        TAddCastCrew_frm dialog(CastGroup::Crew, 910, true);
        // FPersonID and FRoleID are set before show to select the row being edited. The text given
        // to setMember is not shown; P1's stored name appears instead.
        dialog.FPersonID = 1;
        dialog.FRoleID = 1;
        dialog.setMember(QStringLiteral("Ignored"), true);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), GetText(Txt::Crew));
        QCOMPARE(dialog.nameField()->currentText(), QStringLiteral("P1"));
        QCOMPARE(dialog.roleField()->currentText(), QStringLiteral("Director"));
        // The crew role list offers no Actor, and the character name and lead role are off for
        // crew.
        QCOMPARE(dialog.roleField()->findText(QStringLiteral("Actor")), -1);
        QVERIFY(!dialog.characterNameField()->isEnabled());
        QVERIFY(dialog.characterNameField()->text().isEmpty());
        QVERIFY(dialog.leadRoleField()->isHidden());

        dialog.roleField()->setCurrentIndex(dialog.roleField()->findText(QStringLiteral("Writing Credits")));
        // In edit mode Add changes the selected row and accepts the dialog. P1 moves to role 3 and
        // keeps LISTINDEX 1, while P2's row stays as it was, giving "1 3 1" and "2 2 2".
        QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(SelectColumn(db(), QStringLiteral(
                                        "select cast(PERSON_ID as integer) || ' ' || ROLE_ID || ' ' || LISTINDEX from "
                                        "CASTCREW where MOVIE_ID = 910 order by LISTINDEX")),
                 (QStringList{"1 3 1", "2 2 2"}));
    }

    void cancellingTheEditorTakesBackANewPersonOfTheCastDialog()
    {
        // The editor opened on medium 30 shows movie 301 first. The handler is armed before
        // NewClick because NewClick blocks while the dialog is open; the handler adds Quinn Hale
        // and then rejects the dialog.
        const QStringList before = castOf(m_first);
        {
            TNewMovie_frm editor(options);
            editor.FMediaID = m_mediaId;
            editor.show();
            TCastCredits *tab = editor.castCredits();
            QCOMPARE(names(tab, CastGroup::Cast), (QStringList{"P1", "P2", "P3", "P4"}));
            onModal<TAddCastCrew_frm>([](TAddCastCrew_frm *dialog) {
                QTest::keyClicks(dialog->nameField()->lineEdit(), QStringLiteral("Quinn Hale"));
                QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
                dialog->reject();
            });
            tab->NewClick(CastGroup::Cast);
            // The new member appears at the end of the cast, and the editor is marked as changed.
            QCOMPARE(names(tab, CastGroup::Cast), (QStringList{"P1", "P2", "P3", "P4", "Quinn Hale"}));
            QVERIFY(editor.ChangesMadeToCurrentEntry);
            // This No answers the question the editor asks when it closes with unsaved changes.
            // After the block, neither the person nor the cast row is left.
            ui.answers << MessageAnswer::No;
            editor.close();
        }
        QCOMPARE(count(QStringLiteral("select count(*) from PERSON where NAME = 'Quinn Hale'")), 0);
        QCOMPARE(castOf(m_first), before);
    }

    void castTabCommandsStayInTheEditorSession()
    {
        const QStringList firstBefore = castOf(m_first);
        const QStringList secondBefore = castOf(m_second);
        {
            TNewMovie_frm editor(options);
            editor.FMediaID = m_mediaId;
            editor.show();
            TCastCredits *tab = editor.castCredits();
            // Paste starts disabled because cleanup emptied the shared cast clipboard.
            QAction *paste = tab->pasteAction(CastGroup::Cast);
            QVERIFY(tab->copyAction(CastGroup::Cast)->isEnabled());
            QVERIFY(!paste->isEnabled());

            // Remove the second of four: the rest keep their order, numbered without a gap.
            tab->selectRow(CastGroup::Cast, 1);
            tab->DeleteClick(CastGroup::Cast);
            QCOMPARE(castOf(m_first), (QStringList{"P1 1", "P3 2", "P4 3"}));
            QVERIFY(editor.ChangesMadeToCurrentEntry);
            tab->selectRow(CastGroup::Cast, 2);
            // After the delete, row 2 is P4. Moving it up swaps its list index with P3's, and the
            // selection follows it to row 1.
            tab->MoveCastClick(true);
            QCOMPARE(castOf(m_first), (QStringList{"P1 1", "P4 2", "P3 3"}));
            QCOMPARE(tab->selectedRow(CastGroup::Cast), 1);

            // Copy fills the shared cast clipboard, and that enables Paste.
            tab->CopyClick(CastGroup::Cast);
            QVERIFY(paste->isEnabled());
            // The other content: its own actor stays first, the copied cast follows.
            editor.findChild<QListWidget *>(QStringLiteral("ContentsList"))->setCurrentRow(1);
            // Row 1 of ContentsList is movie 302, as movieId confirms.
            QCOMPARE(tab->movieId(), m_second);
            paste->trigger();
            // The pasted rows are numbered on from P2's 1, in the copied order P1, P4, P3.
            QCOMPARE(castOf(m_second), (QStringList{"P2 1", "P1 2", "P4 3", "P3 4"}));
            QCOMPARE(names(tab, CastGroup::Cast), (QStringList{"P2", "P1", "P4", "P3"}));

            // The person window from the grid writes into the same session.
            tab->selectRow(CastGroup::Cast, 0);
            // Row 0 of movie 302 is P2. The grid shows the new name as soon as the person window
            // returns.
            onModal<TNewPerson_frm>([](TNewPerson_frm *window) {
                window->nameField()->setText(QStringLiteral("P2 Renamed"));
                window->OKClick();
            });
            tab->PersonPropertiesClick(CastGroup::Cast);
            QCOMPARE(names(tab, CastGroup::Cast).first(), QStringLiteral("P2 Renamed"));

            // Answering No on close drops every change made through the tab and the person window.
            // Both casts and P2's name come back unchanged, so none of these changes had been
            // committed.
            ui.answers << MessageAnswer::No;
            editor.close();
        }
        QCOMPARE(castOf(m_first), firstBefore);
        QCOMPARE(castOf(m_second), secondBefore);
        QCOMPARE(personName(2), QStringLiteral("P2"));
    }

    void crewGridGroupsByRole()
    {
        // P6 is added in role 1 and P3 in role 2, both uncommitted, next to the fixture's P5 in
        // role 1.
        link(m_first, 6, 1, 2);
        link(m_first, 3, 2, 3);
        // The tab is built on its own, without an editor, and shown for movie 301.
        TCastCredits tab(true);
        tab.showContent(m_first);
        QTreeWidget *grid = tab.grid(CastGroup::Crew);
        // Role groups in name order, each with its members.
        QCOMPARE(grid->topLevelItemCount(), 2);
        QCOMPARE(grid->topLevelItem(0)->text(0), QStringLiteral("Director"));
        QCOMPARE(grid->topLevelItem(0)->childCount(), 2);
        QCOMPARE(grid->topLevelItem(1)->text(0), QStringLiteral("Producer"));
        // rows lists the crew in grid order: the Director group first, holding P5 and P6, then
        // Producer with P3.
        QCOMPARE(names(&tab, CastGroup::Crew), (QStringList{"P5", "P6", "P3"}));
        // Removing a crew member renumbers the whole crew.
        tab.selectRow(CastGroup::Crew, 0);
        // After P5 is removed, the two remaining crew rows are numbered 1 and 2 across both role
        // groups.
        tab.DeleteClick(CastGroup::Crew);
        QCOMPARE(SelectColumn(db(), QStringLiteral("select LISTINDEX from CASTCREW where MOVIE_ID = 301 and ROLE_ID "
                                                   "<> 0 order by LISTINDEX")),
                 (QStringList{"1", "2"}));
    }

    void personPictureRules()
    {
        TNewPerson_frm window(3, false, true);
        window.show();
        // The person download is connected.
        QVERIFY(window.downloadButton()->isEnabled());
        QVERIFY(window.addPictureButton()->isVisible());

        QTemporaryDir folder;
        // The file has a picture extension but text content, so the refusal further down has to
        // come from reading the content.
        const QString notAPicture = folder.filePath(QStringLiteral("notes.jpg"));
        QFile file(notAPicture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("these are notes, not a picture");
        file.close();
        const QString goodFile = folder.filePath(QStringLiteral("face.png"));
        QVERIFY(picture(80, 100).save(goodFile));

        // Loading a readable file replaces the empty picture and hides the add-picture button.
        QVERIFY(window.loadPictureFile(goodFile));
        QCOMPARE(window.picture().size(), QSize(80, 100));
        QVERIFY(!window.addPictureButton()->isVisible());
        // A file that is no picture is refused with a message, the picture stays.
        QVERIFY(!window.loadPictureFile(notAPicture));
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().text, GetText(Txt::PictureNotReadable));
        QCOMPARE(window.picture().size(), QSize(80, 100));

        // Dropped on the box.
        auto *box = window.findChild<QLabel *>(QStringLiteral("imgPicture"));
        QMimeData data;
        data.setImageData(picture(50, 70));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        // The drag has to be accepted on enter before the drop is delivered. The dropped 50×70
        // image then replaces the loaded one, and pictureChange records Replaced.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        QCOMPARE(window.picture().size(), QSize(50, 70));
        QCOMPARE(window.pictureChange(), PictureChange::Replaced);

        // With the clipboard cleared, Paste only reports ClipboardHasNoPicture. The 60×90 image
        // put on the clipboard afterwards is taken in.
        QApplication::clipboard()->clear();
        window.PastePictureClick();
        QCOMPARE(ui.messages.last().text, GetText(Txt::ClipboardHasNoPicture));
        QApplication::clipboard()->setImage(picture(60, 90));
        window.PastePictureClick();
        QCOMPARE(window.picture().size(), QSize(60, 90));

        // Removing leaves a null picture, records Removed and shows the add button again. Closing
        // with reject keeps all of this unsaved.
        window.RemovePictureClick();
        QVERIFY(window.picture().isNull());
        QCOMPARE(window.pictureChange(), PictureChange::Removed);
        QVERIFY(window.addPictureButton()->isVisible());
        window.reject();
    }

    void personWindowRefusesBadInputAndCutsLongNames()
    {
        // The title starts with the stored name P4. A birth year that is not a number stops
        // OKClick with BirthYearNotAYear and keeps the window open, and the name change is not
        // written.
        TNewPerson_frm window(4, true, true);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("P4 - ") + GetText(Txt::PersonProperties));
        window.nameField()->setText(QStringLiteral("Changed"));
        window.birthYearField()->setText(QStringLiteral("19x2"));
        window.OKClick();
        QVERIFY(window.isVisible());
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().text, GetText(Txt::BirthYearNotAYear));
        QCOMPARE(personName(4), QStringLiteral("P4"));

        // A name of 500 characters: cut to the column, and the engine says nothing.
        window.nameField()->setText(QString(500, QLatin1Char('z')));
        window.birthYearField()->setText(QStringLiteral("1971"));
        // With a valid year, OK accepts and adds no second message. The name survives
        // DiscardSession, so this window committed it, cut to PersonNameLength characters.
        window.OKClick();
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(ui.messages.size(), 1);
        DiscardSession(dm);
        QCOMPARE(personName(4), QString(PersonNameLength, QLatin1Char('z')));
        // This restores P4 and clears the stored birth year of 1971, then commits, because the
        // committed fixture row was changed.
        sql(QStringLiteral("update PERSON set NAME = 'P4', BIRTHYEAR = null where PERSON_ID = 4"));
        db().commitRetaining();
    }

    void viewsCommitAtOnceAndTheEditorKeepsItPending()
    {
        // Armed before EditPerson, which opens the person window modally.
        onModal<TNewPerson_frm>([](TNewPerson_frm *window) {
            window->nameField()->setText(QStringLiteral("From Views"));
            window->OKClick();
        });
        QVERIFY(!MovieEditorIsOpen());
        // No editor is open, so the rename survives DiscardSession and was committed.
        QVERIFY(EditPerson(nullptr, 5));
        DiscardSession(dm);
        QCOMPARE(personName(5), QStringLiteral("From Views"));

        {
            TNewMovie_frm editor(options);
            // Constructing the editor is enough for MovieEditorIsOpen to report true.
            QVERIFY(MovieEditorIsOpen());
            onModal<TNewPerson_frm>([](TNewPerson_frm *window) {
                window->nameField()->setText(QStringLiteral("In Editor"));
                window->OKClick();
            });
            // The rename made while the editor is open is seen in the session but is gone after
            // DiscardSession, and the committed "From Views" name returns.
            QVERIFY(EditPerson(&editor, 5));
            QCOMPARE(personName(5), QStringLiteral("In Editor"));
            DiscardSession(dm);
            QCOMPARE(personName(5), QStringLiteral("From Views"));
        }
        // Puts back P5's fixture name and commits it.
        sql(QStringLiteral("update PERSON set NAME = 'P5' where PERSON_ID = 5"));
        db().commitRetaining();

        // A person that is gone opens nothing.
        QVERIFY(!EditPerson(nullptr, 999));
        // For id 999, EditPerson returns false and reports PersonNotFound.
        QCOMPARE(ui.messages.last().text, GetText(Txt::PersonNotFound));
    }

    void newPersonFromTheViews()
    {
        // The handler enters the name in the prompt and accepts it. It then arms the handler for
        // the person window that NewPerson opens next. That window must show the trimmed name
        // "Vera Holt" even when the prompt got " Vera Holt ". ok chooses between OK and reject.
        const auto answerName = [](const QString &name, bool ok) {
            onModal<QInputDialog>([name, ok](QInputDialog *box) {
                box->setTextValue(name);
                box->done(QDialog::Accepted);
                onModal<TNewPerson_frm>([ok](TNewPerson_frm *window) {
                    QCOMPARE(window->nameField()->text(), QStringLiteral("Vera Holt"));
                    if (ok)
                        window->OKClick();
                    else
                        window->reject();
                });
            });
        };
        const QString exists = QStringLiteral("select count(*) from PERSON where NAME = 'Vera Holt'");
        answerName(QStringLiteral(" Vera Holt "), false);
        // Rejecting the person window makes NewPerson return false and write no row.
        QVERIFY(!NewPerson(nullptr));
        QCOMPARE(count(exists), 0);

        answerName(QStringLiteral("Vera Holt"), true);
        // Accepting returns true, and the row survives DiscardSession, so it was committed. It is
        // then deleted with a commit to keep later tests on the fixture.
        QVERIFY(NewPerson(nullptr));
        DiscardSession(dm);
        QCOMPARE(count(exists), 1);
        sql(QStringLiteral("delete from PERSON where NAME = 'Vera Holt'"));
        db().commitRetaining();
    }
};

RN_GUI_TEST_MAIN(TestGuiCastCrew)
#include "tst_gui_castcrew.moc"
