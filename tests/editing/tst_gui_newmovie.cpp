/*
 * Drives the entry editor TNewMovie_frm as a user would, against a test database that initTestCase
 * creates with lookup rows and a check constraint that refuses any medium titled 'Broken'. Tests
 * build media with fixtureMedium() under their own keys, open them by setting FMediaID before
 * show(), edit controls found by object name, and check the stored rows through sql(), scalar()
 * and column(). The editor's questions take their answers from ui.answers in order, so each answer
 * is queued before the action that asks. SetEditorDialog installs callbacks for dialog buttons
 * that insert rows or fill the requested list, and the tests that install one clear it afterwards.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/LanguageTexts.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "core/windows/ReflowGrid.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "editing/windows/NewMovie.h"

#include "EntryFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Fills the picture with one colour and paints a white rectangle of half its width and height in
// the middle; for 900x1300 that is 450x650 at 225,325.
QImage picture(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.fillRect(width / 4, height / 4, width / 2, height / 2, Qt::white);
    return image;
}

// What a control shows, as text.
QString shownValue(const QWidget *control)
{
    // The casts are tried in this order and the first match wins. Check boxes read '1' or '0',
    // matching QString::number of the form's flags, and a control of any other type gives the
    // fixed marker text.
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (auto *box = qobject_cast<const QComboBox *>(control))
        return box->currentText();
    if (auto *box = qobject_cast<const QSpinBox *>(control))
        return QString::number(box->value());
    if (auto *box = qobject_cast<const QDoubleSpinBox *>(control))
        return QString::number(box->value());
    if (auto *box = qobject_cast<const QCheckBox *>(control))
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(control))
        return memo->toPlainText();
    if (auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    return QStringLiteral("(no value)");
}

// Decodes a blob column and returns the picture's size; any result other than Show gives an
// invalid QSize.
QSize blobSize(const QVariant &blob)
{
    QImage image;
    return DecodeJpegField(blob, &image) == JpegField::Show ? image.size() : QSize();
}

} // namespace

class TestNewMovie : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    TDM1 dm;
    // Shared by every editor the tests open. initTestCase sets its currency symbol, and tests that
    // need another flag change a copy.
    MovieEditorOptions options;

    void sql(const QString &statement) { FbQuery::execute(dm.MainConnection, statement); }
    QVariant scalar(const QString &select) { return FbQuery::scalar(dm.MainConnection, select); }
    // Returns the first column of every row as text.
    QStringList column(const QString &select) { return SelectColumn(dm.MainConnection, select); }
    // Every row of the tables an entry touches, as text: equal snapshots mean nothing changed.
    QStringList snapshot()
    {
        QStringList rows;
        // Each row becomes its columns joined by '|', table by table in key order, so two
        // snapshots are equal only when all six tables hold the same rows. GENRELIST is part of
        // the snapshot, so a genre name added during an edit also counts as a change.
        for (const char *select : {"select MEDIA_ID, TITLE, SEQNUMBER, FRONTCOVER_BLOB from MEDIA order by MEDIA_ID",
                                   "select MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TAGLINE from MOVIE order by MOVIE_ID",
                                   "select MOVIE_ID, PERSON_ID, ROLE_ID from CASTCREW order by MOVIE_ID, PERSON_ID",
                                   "select MOVIE_ID, GENRE_ID from GENRE order by MOVIE_ID, GENRE_ID",
                                   "select MOVIE_ID, AUTOINDEX, NAME from FEATURES order by MOVIE_ID, AUTOINDEX",
                                   "select GENRE_ID, NAME from GENRELIST order by GENRE_ID"}) {
            FbQuery query(dm.MainConnection);
            query.setSql(QLatin1String(select));
            query.open();
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < query.columnCount(); ++i)
                    values << query.value(i).toString();
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }

    // Finds a child by object name and aborts the whole run with qFatal when there is none, so a
    // renamed control stops the tests with its name instead of failing later on a null pointer.
    template <typename T> static T *field(TNewMovie_frm &editor, const char *name)
    {
        T *child = editor.findChild<T *>(QLatin1String(name));
        if (!child)
            qFatal("no field %s", name);
        return child;
    }
    static QAction *action(TNewMovie_frm &editor, const char *name) { return field<QAction>(editor, name); }
    // Replaces the field's text with keystrokes, then presses Tab. Emitting editingFinished
    // explicitly makes the editor's handling of a finished edit run for each typed field, whether
    // or not the Tab moved focus.
    static void type(TNewMovie_frm &editor, const char *name, const QString &text)
    {
        QLineEdit *edit = field<QLineEdit>(editor, name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        emit edit->editingFinished();
    }
    // A dialog button is recognised by an editorDialog property that holds the EditorDialog value;
    // returns null when no button carries it.
    static QPushButton *dialogButton(TNewMovie_frm &editor, EditorDialog dialog)
    {
        for (QPushButton *button : editor.findChildren<QPushButton *>())
            if (button->property("editorDialog").isValid() &&
                button->property("editorDialog").toInt() == static_cast<int>(dialog))
                return button;
        return nullptr;
    }
    // Gives the contents' titles in the editor's list order.
    static QStringList contentTitles(const TNewMovie_frm &editor)
    {
        QStringList titles;
        for (const ContentRow &row : editor.contents())
            titles << row.title;
        return titles;
    }
    // A medium with two movies, committed.
    double fixtureMedium(int key, const QString &title)
    {
        // The key also serves as SEQNUMBER, and the title as TITLESORT. Price 0.4, LEND_ID 3 and
        // buy date 1900-01-01 are the values storedValuesShowByTheirRules reads back. The movies
        // get keys key*10+1 and key*10+2 and titles like 'Quiet Shelf 1'; key 20 gives movies 201
        // and 202.
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, SEQNUMBER, NOOFDISCS, MEDIATYPE_ID, "
                           "BUYPRICE, LEND_ID, BUYDATE) values (%1, '%2', '%2', %1, 1, 1, 0.4, 3, '1900-01-01')")
                .arg(key)
                .arg(title));
        // Each fixture medium also gets its MEDIA_GFX row.
        sql(QStringLiteral("insert into MEDIA_GFX (MEDIA_ID) values (%1)").arg(key));
        for (int i = 1; i <= 2; ++i)
            sql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TAGLINE, MOVIETIME, DISCNO) "
                               "values (%1, %2, %3, '%4 %3', 'Tag', 100, 1)")
                    .arg(key)
                    .arg(key * 10 + i)
                    .arg(i)
                    .arg(title));
        // Committed, so an editor that is later closed without saving rolls back only to this
        // state.
        dm.MainConnection.commitRetaining();
        // Returned as a double because FMediaID holds keys as doubles.
        return key;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("newmovie")), false, true, false));
        // The engine refuses a medium titled "Broken": a save that fails halfway through.
        sql(QStringLiteral("alter table MEDIA add constraint CHK_TEST_TITLE check (TITLE is null or TITLE <> "
                           "'Broken')"));
        // Adds the lookup rows the editor's drop-downs and EntryFixture rely on, committed before
        // any test.
        EntryFixture::AddLookupRows(dm.MainConnection);
        dm.MainConnection.commitRetaining();
        // Prices are shown with this symbol, and everyCaptionIsALanguageText skips labels that
        // hold only this symbol.
        options.currencySymbol = QStringLiteral("$");
    }

    void init()
    {
        // Each test starts with no recorded messages and no queued answers.
        ui.messages.clear();
        ui.answers.clear();
    }

    void newMediumWithTwoMoviesReorderedAndReopened()
    {
        double mediaId = -1;
        {
            TNewMovie_frm editor(options);
            editor.show();
            // A new entry's window title starts with the new-entry text; after the save and reopen
            // it starts with the media title.
            QCOMPARE(editor.windowTitle(),
                     GetText(Txt::NewEntry) + QStringLiteral(" - ") + GetText(Txt::EntryProperties));
            type(editor, "edMediaTitle", QStringLiteral("Harbour Box"));
            // The media title goes into the blank first movie title and the original title.
            QCOMPARE(field<QLineEdit>(editor, "edMovieTitle")->text(), QStringLiteral("Harbour Box"));
            QCOMPARE(field<QLineEdit>(editor, "edOrigTitle")->text(), QStringLiteral("Harbour Box"));
            type(editor, "edMovieTitle", QStringLiteral("First Light"));
            type(editor, "edTagline", QStringLiteral("Morning Comes"));
            // Dates are typed in ISO form; on reopening they are shown through FormatDateField.
            type(editor, "edReleaseDate", QStringLiteral("2014-05-06"));
            type(editor, "edPrice", QStringLiteral("12.5"));
            type(editor, "edTrailer", QStringLiteral("/Videos/Harbour/Trailer.MKV"));
            type(editor, "edLastWatched", QStringLiteral("2023-01-02"));
            // Leaving the date ticks the box; unticking it still stores the movie as watched.
            QVERIFY(field<QCheckBox>(editor, "chkWatched")->isChecked());
            field<QCheckBox>(editor, "chkWatched")->setChecked(false);

            // The added content gets the new-movie title, and moving it up puts it before 'First
            // Light' in the contents.
            action(editor, "actNewContent")->trigger();
            QCOMPARE(editor.contents().size(), 2);
            QCOMPARE(field<QLineEdit>(editor, "edMovieTitle")->text(), GetText(Txt::NewMovie));
            type(editor, "edMovieTitle", QStringLiteral("Second Tide"));
            editor.MoveUpClick();
            QCOMPARE(contentTitles(editor), (QStringList{"Second Tide", "First Light"}));
            QVERIFY(editor.ChangesMadeToCurrentEntry);

            // Saving clears the per-entry change flag but sets the session flag, and FMediaID
            // receives the stored key.
            action(editor, "actSave")->trigger();
            QVERIFY(editor.ChangesMadeInLastEntrySession);
            QVERIFY(!editor.ChangesMadeToCurrentEntry);
            mediaId = editor.FMediaID;
            QVERIFY(mediaId > 0);
            // The size set here must come back on the next editor, so the window size carries over
            // from one editor to the next.
            editor.resize(1111, 722);
            editor.close();
            // No message at all: saving a valid entry asks nothing.
            QVERIFY(ui.messages.isEmpty());
        }
        QCOMPARE(
            column(
                QStringLiteral("select TITLE from MOVIE where MEDIA_ID = %1 order by LISTINDEX").arg(SqlKey(mediaId))),
            (QStringList{"Second Tide", "First Light"}));
        // List indexes are renumbered 1 and 2 in the order shown, not in the order the contents
        // were added.
        QCOMPARE(column(QStringLiteral("select LISTINDEX from MOVIE where MEDIA_ID = %1 order by LISTINDEX")
                            .arg(SqlKey(mediaId))),
                 (QStringList{"1", "2"}));
        QCOMPARE(scalar(QStringLiteral("select WATCHED from MOVIE where TITLE = 'First Light'")).toInt(), 1);
#ifndef Q_OS_WIN
        // Checked only when not on Windows: there the stored path must keep the typed case and
        // slashes.
        QCOMPARE(scalar(QStringLiteral("select CLIPPATH from MOVIE where TITLE = 'First Light'")).toString(),
                 QStringLiteral("/Videos/Harbour/Trailer.MKV"));
#endif

        TNewMovie_frm editor(options);
        editor.FMediaID = mediaId;
        editor.show();
        QCOMPARE(editor.size(), QSize(1111, 722));
        QCOMPARE(editor.windowTitle(), QStringLiteral("Harbour Box - ") + GetText(Txt::EntryProperties));
        QCOMPARE(contentTitles(editor), (QStringList{"Second Tide", "First Light"}));
        // Reopened, the contents pane is visible, and the first content in list order is the one
        // shown.
        QVERIFY(field<QWidget>(editor, "ContentsPane")->isVisible());
        QCOMPARE(field<QLineEdit>(editor, "edMovieTitle")->text(), QStringLiteral("Second Tide"));
        // The price is shown with two decimals in the current locale, so 12.5 appears as 12.50
        // with that locale's decimal sign.
        QCOMPARE(field<QLineEdit>(editor, "edPrice")->text(), QLocale().toString(12.5, 'f', 2));
        field<QListWidget>(editor, "ContentsList")->setCurrentRow(1);
        QCOMPARE(field<QLineEdit>(editor, "edMovieTitle")->text(), QStringLiteral("First Light"));
        QCOMPARE(field<QLineEdit>(editor, "edTagline")->text(), QStringLiteral("Morning Comes"));
        QCOMPARE(field<QLineEdit>(editor, "edReleaseDate")->text(), FormatDateField(QDate(2014, 5, 6)));
        QVERIFY(field<QCheckBox>(editor, "chkWatched")->isChecked());
        // Loading an entry and switching contents do not count as changes.
        QVERIFY(!editor.ChangesMadeToCurrentEntry);
        editor.close();
        QVERIFY(ui.messages.isEmpty());
    }

    void closingWithoutSavingUndoesEverything()
    {
        const double mediaId = fixtureMedium(20, QStringLiteral("Quiet Shelf"));
        // The Awards callback inserts a cast row for the current movie; those writes share the
        // editor's transaction, and the final snapshot expects them gone too.
        SetEditorDialog(EditorDialog::Awards, [this](EditorDialogRequest &request) {
            sql(QStringLiteral("insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values (%1, 1, 1, 1)")
                    .arg(SqlKey(request.movieId)));
            return true;
        });
        const QStringList before = snapshot();
        {
            TNewMovie_frm editor(options);
            editor.FMediaID = mediaId;
            editor.show();
            QPushButton *awards = dialogButton(editor, EditorDialog::Awards);
            // The button is enabled because the entry is stored; disconnectedDialogsAreDisabled
            // covers a new entry.
            QVERIFY(awards && awards->isEnabled());
            type(editor, "edMediaTitle", QStringLiteral("Renamed"));
            type(editor, "edTagline", QStringLiteral("Changed tag"));
            QTest::mouseClick(awards, Qt::LeftButton);
            // Moving to another content saves this one in the open transaction.
            field<QListWidget>(editor, "ContentsList")->setCurrentRow(1);
            QTest::mouseClick(awards, Qt::LeftButton);
            action(editor, "actNewContent")->trigger();
            editor.MoveUpClick();
            // No to the unsaved-changes question must discard the renamed title, the tagline, both
            // cast rows, the new content and the reorder.
            ui.answers << MessageAnswer::No;
            editor.close();
            QCOMPARE(ui.messages.size(), 1);
            QCOMPARE(ui.messages.first().text, GetText(Txt::UnsavedChangesQuestion));
            // After the rollback no change is reported for the session.
            QVERIFY(!editor.ChangesMadeInLastEntrySession);
        }
        SetEditorDialog(EditorDialog::Awards, {});
        QCOMPARE(snapshot(), before);
    }

    // After New in a detail grid the row added last is the chosen one, with Properties and Delete
    // ready for it; also when the dialog added two rows (its Save and New) and when the grid held
    // rows before.
    void newDetailRowIsChosenWithItsButtons_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<int>("medium");
        // In the insert text %1 is the movie key and %2 the running count of added rows. Each data
        // row uses its own medium key, 90 or 91.
        QTest::newRow("awards") << int(EditorDialog::Awards)
                                << "insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, ORGANIZATION, NAME, AWARDYEAR, "
                                   "RESULT) values (%1, %2, 'Guild', 'Prize %2', 2001, 1)"
                                << 90;
        QTest::newRow("episodes") << int(EditorDialog::Episodes)
                                  << "insert into TVSERIES (TVSERIES_ID, MOVIE_ID, EPISODE, EPISODENAME) values (%2, "
                                     "%1, %2, 'Episode %2')"
                                  << 91;
    }

    void newDetailRowIsChosenWithItsButtons()
    {
        QFETCH(int, dialog);
        QFETCH(QString, insert);
        QFETCH(int, medium);
        const auto which = static_cast<EditorDialog>(dialog);
        int added = 0;
        int rowsPerNew = 1;
        // rowsPerNew lets a single click insert two rows, with consecutive counts as keys.
        SetEditorDialog(which, [&](EditorDialogRequest &request) {
            for (int i = 0; i < rowsPerNew; ++i)
                sql(insert.arg(SqlKey(request.movieId)).arg(++added));
            return true;
        });
        TNewMovie_frm editor(options);
        editor.FMediaID = fixtureMedium(medium, QStringLiteral("Detail Shelf"));
        editor.show();
        auto *grid = field<QTableWidget>(editor, which == EditorDialog::Awards ? "grdAwards" : "grdEpisodes");
        auto *properties = editor.findChild<QPushButton *>(QStringLiteral("btnProperties%1").arg(dialog));
        auto *remove = editor.findChild<QPushButton *>(QStringLiteral("btnDelete%1").arg(dialog));
        QVERIFY(properties && remove);
        // Both buttons start disabled while nothing in the grid is chosen.
        QVERIFY(!properties->isEnabled() && !remove->isEnabled());
        // Clicks adding 1, then 2, then 1 row give 4 rows. After each click the current row must
        // hold the last key added in column 0's UserRole, and it must be selected with Properties
        // and Delete enabled.
        for (const int perNew : {1, 2, 1}) {
            rowsPerNew = perNew;
            dialogButton(editor, which)->click();
            QVERIFY(grid->currentRow() >= 0);
            QCOMPARE(grid->item(grid->currentRow(), 0)->data(Qt::UserRole).toInt(), added);
            QVERIFY(grid->selectionModel()->isRowSelected(grid->currentRow(), QModelIndex()));
            QVERIFY(properties->isEnabled());
            QVERIFY(remove->isEnabled());
        }
        QCOMPARE(grid->rowCount(), 4);
        SetEditorDialog(which, {});
        // No to the save question on close, so the inserted rows are not kept.
        ui.answers << MessageAnswer::No;
        editor.close();
    }

    // Escape closes the editor as "Close" does: unsaved changes bring the save question first. Yes
    // saves, No drops them, and a question cancelled (its Escape) keeps the editor open with the
    // input.
    void escapeAsksBeforeClosing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("stored");
        // The stored tagline shows what each answer did: 'Kept Tag' only after Yes, the fixture's
        // 'Tag' otherwise.
        QTest::newRow("yes") << int(MessageAnswer::Yes) << true << "Kept Tag";
        QTest::newRow("no") << int(MessageAnswer::No) << true << "Tag";
        QTest::newRow("cancelled") << int(MessageAnswer::Cancel) << false << "Tag";
    }

    void escapeAsksBeforeClosing()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(QString, stored);
        // Static, so each data row works on a new medium: 95, 96 and 97.
        static int medium = 94;
        TNewMovie_frm editor(options);
        editor.FMediaID = fixtureMedium(++medium, QStringLiteral("Escape Shelf"));
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        type(editor, "edTagline", QStringLiteral("Kept Tag"));
        QLineEdit *tagline = field<QLineEdit>(editor, "edTagline");
        // Focus returns to the tagline, and the Escape is sent to it as it would come from the
        // keyboard.
        tagline->setFocus();
        ui.answers << static_cast<MessageAnswer>(answer);
        QTest::keyClick(tagline, Qt::Key_Escape);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().text, GetText(Txt::UnsavedChangesQuestion));
        // The question offers Yes, No and Cancel.
        QCOMPARE(ui.messages.first().buttons, MessageButtons::YesNoCancel);
        QCOMPARE(editor.isVisible(), !closed);
        // Key medium*10+1 is the fixture's first movie.
        QCOMPARE(
            scalar(QStringLiteral("select TAGLINE from MOVIE where MOVIE_ID = %1").arg(medium * 10 + 1)).toString(),
            stored);
        // A cancelled question leaves the typed text and the change flag; the editor is then
        // closed with No to drop them.
        if (!closed) {
            QCOMPARE(tagline->text(), QStringLiteral("Kept Tag"));
            QVERIFY(editor.ChangesMadeToCurrentEntry);
            ui.answers << MessageAnswer::No;
            editor.close();
        }
    }

    void disconnectedDialogsAreDisabled()
    {
        TNewMovie_frm editor(options);
        editor.show();
        // A new entry that was never saved has each of these five dialog buttons disabled.
        for (const EditorDialog dialog : {EditorDialog::Awards, EditorDialog::Episodes, EditorDialog::TechnicalData,
                                          EditorDialog::MovieFiles, EditorDialog::PickList})
            QVERIFY(!dialogButton(editor, dialog)->isEnabled());
        editor.close();
    }

    void automaticCounterPicksTheNextFreeNumber()
    {
        // Numbers 500, 501 and 503 are taken, so from a minimum of 500 the first free number is
        // 502, not 504.
        for (const int seq : {500, 501, 503})
            sql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, SEQNUMBER) values (%1, 'Numbered', %1)").arg(seq));
        dm.MainConnection.commitRetaining();
        SetMinimumAutoCounter(500);

        {
            TNewMovie_frm editor(options);
            editor.show();
            QCOMPARE(field<QLineEdit>(editor, "edSeqNumber")->text(), QStringLiteral("502"));
            // A number another medium has cannot be saved for a new entry.
            type(editor, "edSeqNumber", QStringLiteral("501"));
            QVERIFY(!editor.SaveClick());
            QCOMPARE(ui.messages.last().text, GetText(Txt::SeqNumberInUse));
            // FMediaID stays -1 when the medium was never stored.
            QCOMPARE(editor.FMediaID, -1.0);
            QVERIFY(editor.isVisible());
            ui.answers << MessageAnswer::No;
            editor.close();
        }

        // Without the automatic counter the field starts empty, and saving fills it with the next
        // free number, again 502.
        MovieEditorOptions noCounter = options;
        noCounter.useAutoCounter = false;
        TNewMovie_frm editor(noCounter);
        editor.show();
        QCOMPARE(field<QLineEdit>(editor, "edSeqNumber")->text(), QString());
        QVERIFY(editor.SaveClick());
        QCOMPARE(field<QLineEdit>(editor, "edSeqNumber")->text(), QStringLiteral("502"));
        // Blank titles are saved under the new-entry texts.
        QCOMPARE(scalar(QStringLiteral("select TITLE from MEDIA where SEQNUMBER = 502")).toString(),
                 GetText(Txt::NewMedia));
        QCOMPARE(scalar(QStringLiteral("select count(*) from MOVIE where MEDIA_ID = %1 and TITLE = %2")
                            .arg(SqlKey(editor.FMediaID), QuotedStr(GetText(Txt::NewMovie))))
                     .toInt(),
                 1);
        editor.close();
        // The minimum goes back to 1 so that later tests are not affected.
        SetMinimumAutoCounter(1);
    }

    void coversStoredFullSizeAndReduced()
    {
        const QString file = TestHome() + QStringLiteral("/front.jpg");
        // The front cover, 900x1300, comes from a file and the back cover, 700x1000, from a drop.
        // Both must be stored at full size in MEDIA_GFX, with a reduced front copy in MEDIA.
        QVERIFY(picture(900, 1300, Qt::darkRed).save(file, "JPEG"));
        double mediaId = -1;
        {
            TNewMovie_frm editor(options);
            editor.show();
            QVERIFY(field<QPushButton>(editor, "btnAddFront")->isVisible());
            QVERIFY(editor.loadCoverFile(true, file));
            // Once a front picture is present, its add button is hidden.
            QVERIFY(!field<QPushButton>(editor, "btnAddFront")->isVisible());
            QVERIFY(editor.ChangesMadeToCurrentEntry);
            // A picture dropped on the back cover box.
            QMimeData data;
            data.setImageData(picture(700, 1000, Qt::darkBlue));
            QLabel *back = field<QLabel>(editor, "imgBack");
            // The enter event must be accepted for image data, and the drop then sets the back
            // cover at its full size.
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(back, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(back, &drop);
            QCOMPARE(editor.cover(false).size(), QSize(700, 1000));
            QVERIFY(editor.SaveClick());
            mediaId = editor.FMediaID;
            editor.close();
        }
        const QString key = SqlKey(mediaId);
        QCOMPARE(blobSize(scalar(QStringLiteral("select FRONTCOVER_BLOB from MEDIA_GFX where MEDIA_ID = ") + key)),
                 QSize(900, 1300));
        QCOMPARE(blobSize(scalar(QStringLiteral("select BACKCOVER_BLOB from MEDIA_GFX where MEDIA_ID = ") + key)),
                 QSize(700, 1000));
        const QSize reduced =
            blobSize(scalar(QStringLiteral("select FRONTCOVER_BLOB from MEDIA where MEDIA_ID = ") + key));
        // The reduced copy must fit within the limit derived from the stored thumbnail setting; on
        // failure the message gives its actual size.
        const QSize limit = ThumbnailMaxSize(ReadThumbnailSize(dm.MainConnection));
        QVERIFY(reduced.isValid());
        QVERIFY2(reduced.width() <= limit.width() && reduced.height() <= limit.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(reduced.width()).arg(reduced.height())));

        TNewMovie_frm editor(options);
        editor.FMediaID = mediaId;
        editor.show();
        // Reopened, the front cover is the full-size 900x1300 picture.
        QCOMPARE(editor.cover(true).size(), QSize(900, 1300));
        // Removing the back cover and saving leaves both stored copies null.
        action(editor, "actRemoveBack")->trigger();
        QVERIFY(editor.SaveClick());
        editor.close();
        QVERIFY(scalar(QStringLiteral("select BACKCOVER_BLOB from MEDIA_GFX where MEDIA_ID = ") + key).isNull());
        QVERIFY(scalar(QStringLiteral("select BACKCOVER_BLOB from MEDIA where MEDIA_ID = ") + key).isNull());
    }

    void detailListsSavedInOrderWithNewNamesOnce()
    {
        // The pick-list callback answers only for GENRELIST, choosing an existing genre and a new
        // one typed in lower case. The list-text callback appends three feature names.
        SetEditorDialog(EditorDialog::PickList, [](EditorDialogRequest &request) {
            if (request.table == QLatin1String("GENRELIST"))
                *request.items = QStringList{"Drama", "harbour noir"};
            return true;
        });
        SetEditorDialog(EditorDialog::ListText, [](EditorDialogRequest &request) {
            *request.items << QStringLiteral("Making-of") << QStringLiteral("Commentary") << QStringLiteral("Bloopers");
            return true;
        });
        double mediaId = -1;
        {
            TNewMovie_frm editor(options);
            editor.show();
            type(editor, "edMediaTitle", QStringLiteral("Noir Set"));
            QTest::mouseClick(field<QPushButton>(editor, "lstGenresAdd"), Qt::LeftButton);
            QTest::mouseClick(field<QPushButton>(editor, "lstSpecialFeaturesAdd"), Qt::LeftButton);
            // The second movie names the same new genre.
            action(editor, "actNewContent")->trigger();
            // The second content adds the same two genres, so 'harbour noir' is named twice before
            // the save.
            QTest::mouseClick(field<QPushButton>(editor, "lstGenresAdd"), Qt::LeftButton);
            QVERIFY(editor.SaveClick());
            mediaId = editor.FMediaID;
            editor.close();
        }
        SetEditorDialog(EditorDialog::PickList, {});
        SetEditorDialog(EditorDialog::ListText, {});
        // The new genre is stored only once, with each word capitalised.
        QCOMPARE(column(QStringLiteral("select NAME from GENRELIST where lower(NAME) = 'harbour noir'")),
                 QStringList{"Harbour Noir"});
        const QStringList movies = column(
            QStringLiteral("select MOVIE_ID from MOVIE where MEDIA_ID = %1 order by LISTINDEX").arg(SqlKey(mediaId)));
        QCOMPARE(movies.size(), 2);
        // Each of the two movies carries both genres.
        for (const QString &movie : movies)
            QCOMPARE(column(QStringLiteral("select count(*) from GENRE where MOVIE_ID = ") + movie), QStringList{"2"});
        // Features keep the order in which they were listed, by AUTOINDEX.
        QCOMPARE(
            column(
                QStringLiteral("select NAME from FEATURES where MOVIE_ID = %1 order by AUTOINDEX").arg(movies.first())),
            (QStringList{"Making-of", "Commentary", "Bloopers"}));
    }

    void failingSaveKeepsTheInput()
    {
        const int mediaBefore = scalar(QStringLiteral("select count(*) from MEDIA")).toInt();
        TNewMovie_frm editor(options);
        editor.show();
        // 'Broken' breaks the test constraint, so the save fails inside the database after the
        // editor's own checks have passed.
        type(editor, "edMediaTitle", QStringLiteral("Broken"));
        type(editor, "edMovieTitle", QStringLiteral("Kept Input"));
        type(editor, "edTagline", QStringLiteral("Still Here"));
        QVERIFY(!editor.SaveClick());
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().kind, MessageKind::Error);
        // The error text carries the constraint's name from the engine.
        QVERIFY(ui.messages.first().text.contains(QStringLiteral("CHK_TEST_TITLE")));
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.FMediaID, -1.0);
        QCOMPARE(field<QLineEdit>(editor, "edMovieTitle")->text(), QStringLiteral("Kept Input"));
        QCOMPARE(field<QLineEdit>(editor, "edTagline")->text(), QStringLiteral("Still Here"));
        // Neither a medium nor a movie is left behind by the failed save.
        QCOMPARE(scalar(QStringLiteral("select count(*) from MEDIA")).toInt(), mediaBefore);
        QCOMPARE(scalar(QStringLiteral("select count(*) from MOVIE where TITLE = 'Kept Input'")).toInt(), 0);

        // Text that is no date or number is refused before anything is written.
        type(editor, "edMediaTitle", QStringLiteral("Mended"));
        // Each pair types into one field. The empty texts clear the field the previous pair
        // spoiled and skip the save, so at each save the latest bad value is the only one present.
        for (const auto &[name, text] :
             {std::pair{"edReleaseDate", "31.31.2020"}, std::pair{"edReleaseDate", ""}, std::pair{"edBudget", "lots"},
              std::pair{"edBudget", ""}, std::pair{"edSeqNumber", "A-12"}}) {
            type(editor, name, QLatin1String(text));
            // Tests the first character: an empty literal ends this step.
            if (!*text)
                continue;
            ui.messages.clear();
            QVERIFY(!editor.SaveClick());
            QCOMPARE(ui.messages.size(), 1);
            QCOMPARE(ui.messages.first().kind, MessageKind::Warning);
            // The warning quotes the refused text, and the field keeps it for correction.
            QVERIFY(ui.messages.first().text.contains(QLatin1String(text)));
            QCOMPARE(field<QLineEdit>(editor, name)->text(), QLatin1String(text));
            QCOMPARE(scalar(QStringLiteral("select count(*) from MEDIA")).toInt(), mediaBefore);
        }
        type(editor, "edSeqNumber", QStringLiteral("612"));
        QVERIFY(editor.SaveClick());
        // The movie title typed before the failed save is the one finally stored.
        QCOMPARE(
            scalar(QStringLiteral("select TITLE from MOVIE where MEDIA_ID = ") + SqlKey(editor.FMediaID)).toString(),
            QStringLiteral("Kept Input"));
        editor.close();
    }

    void storedValuesShowByTheirRules()
    {
        const double mediaId = fixtureMedium(30, QStringLiteral("Lent Copy"));
        sql(QStringLiteral("update MEDIA set LENDDATE = '2024-01-02' where MEDIA_ID = 30"));
        dm.MainConnection.commitRetaining();
        TNewMovie_frm editor(options);
        editor.FMediaID = mediaId;
        editor.show();
        // A price that rounds to 0 and a date of 1900 show empty.
        QCOMPARE(field<QLineEdit>(editor, "edPrice")->text(), QString());
        QCOMPARE(field<QLineEdit>(editor, "edBuyDate")->text(), QString());
        // Saving without a change must still store 0 for the price and 1899-12-30 for the empty
        // buy date.
        QVERIFY(editor.SaveClick());
        editor.close();
        QCOMPARE(scalar(QStringLiteral("select BUYPRICE from MEDIA where MEDIA_ID = 30")).toDouble(), 0.0);
        QCOMPARE(scalar(QStringLiteral("select BUYDATE from MEDIA where MEDIA_ID = 30")).toDateTime().date(),
                 QDate(1899, 12, 30));
        // The loan stays as it was.
        QCOMPARE(scalar(QStringLiteral("select LEND_ID from MEDIA where MEDIA_ID = 30")).toInt(), 3);
        QCOMPARE(scalar(QStringLiteral("select LENDDATE from MEDIA where MEDIA_ID = 30")).toDateTime().date(),
                 QDate(2024, 1, 2));
    }

    void typingCapitalisesWords_data()
    {
        QTest::addColumn<bool>("autoFormat");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Words start after spaces, '(' and '/', but not after an apostrophe, so 'keeper's' keeps
        // its lower-case s.
        QTest::newRow("on") << true << "the keeper's (second) tale/part two"
                            << "The Keeper's (Second) Tale/Part Two";
        QTest::newRow("off") << false << "the keeper's tale"
                             << "the keeper's tale";
    }

    void typingCapitalisesWords()
    {
        QFETCH(bool, autoFormat);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // A copy, so the shared options keep their setting.
        MovieEditorOptions typing = options;
        typing.useAutoFormat = autoFormat;
        TNewMovie_frm editor(typing);
        editor.show();
        for (const char *name : {"edMovieTitle", "edTagline"}) {
            QLineEdit *edit = field<QLineEdit>(editor, name);
            edit->clear();
            QTest::keyClicks(edit, typed);
            QCOMPARE(edit->text(), shown);
        }
        // The editable drop-downs follow the rule too (within their shortest length); their keys
        // reach the drop-down, as they do from the keyboard, which hands them to its line edit.
        const QString studio = QStringLiteral("universal pictures");
        for (const char *name :
             {"cbStudio", "cbEdition", "cbDownloadType", "cbLocation", "cbStatus", "cbOwner", "cbSeriesName"}) {
            QComboBox *box = field<QComboBox>(editor, name);
            box->setEditText(QString());
            QTest::keyClicks(box, studio);
            // The control's name is the failure message.
            QVERIFY2(box->currentText() == (autoFormat ? QStringLiteral("Universal Pictures") : studio), name);
        }
        // Fields without the rule keep what is typed.
        QLineEdit *code = field<QLineEdit>(editor, "edDownloadCode");
        QTest::keyClicks(code, typed);
        QCOMPARE(code->text(), typed);
        ui.answers << MessageAnswer::No;
        editor.close();
    }

    void openNextAndPreviousStepThroughTheView()
    {
        const double first = fixtureMedium(50, QStringLiteral("Step One"));
        const double second = fixtureMedium(51, QStringLiteral("Step Two"));
        const QStringList before = snapshot();
        TNewMovie_frm editor(options);
        editor.FMediaID = first;
        // Two keys with position 0: Previous is unavailable on the first entry and Next on the
        // last.
        editor.FDataSetInUse = EntrySequence{{first, second}, 0};
        editor.show();
        QVERIFY(!action(editor, "actOpenPrevious")->isEnabled());
        QVERIFY(action(editor, "actOpenNext")->isEnabled());
        type(editor, "edTagline", QStringLiteral("Not Kept"));
        // A tagline edit and a new content are pending when Next is chosen. One question is asked,
        // and No discards both before the second medium loads.
        action(editor, "actNewContent")->trigger();
        ui.answers << MessageAnswer::No;
        action(editor, "actOpenNext")->trigger();
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(editor.FMediaID, second);
        QCOMPARE(field<QLineEdit>(editor, "edMediaTitle")->text(), QStringLiteral("Step Two"));
        QVERIFY(action(editor, "actOpenPrevious")->isEnabled());
        QVERIFY(!action(editor, "actOpenNext")->isEnabled());
        QVERIFY(!editor.ChangesMadeToCurrentEntry);
        // What was answered No to is gone.
        QCOMPARE(snapshot(), before);
        action(editor, "actOpenPrevious")->trigger();
        QCOMPARE(editor.FMediaID, first);
        // Going back loads the first medium with its two fixture movies.
        QCOMPARE(contentTitles(editor), (QStringList{"Step One 1", "Step One 2"}));
        editor.close();
    }

    void mediaTypeDecidesPaneAndLength_data()
    {
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<bool>("pane");
        QTest::addColumn<bool>("length");
        QTest::addColumn<int>("storedLength");
        // Test Tape asks for a length and hides the contents; Test Box does the opposite; no
        // chosen type behaves like Box. The last column is what MEDIATIME holds after 95 is
        // entered in every row.
        QTest::newRow("tape: length, no contents") << "Test Tape" << false << true << 95;
        QTest::newRow("box: contents, no length") << "Test Box" << true << false << 0;
        QTest::newRow("no type: contents") << "" << true << false << 0;
    }

    void mediaTypeDecidesPaneAndLength()
    {
        QFETCH(QString, mediaType);
        QFETCH(bool, pane);
        QFETCH(bool, length);
        QFETCH(int, storedLength);
        // The first data row inserts the two types, and the later rows reuse them.
        if (scalar(QStringLiteral("select count(*) from MEDIATYPE where NAME = 'Test Tape'")).toInt() == 0) {
            sql(QStringLiteral("insert into MEDIATYPE (MEDIATYPE_ID, NAME, DESCRIPTION, SPECIFYLENGTH, VIEWCONTENTS) "
                               "values (901, 'Test Tape', 'Magnetic tape', 1, 0)"));
            sql(QStringLiteral("insert into MEDIATYPE (MEDIATYPE_ID, NAME, DESCRIPTION, SPECIFYLENGTH, VIEWCONTENTS) "
                               "values (902, 'Test Box', '', 0, 1)"));
            dm.MainConnection.commitRetaining();
        }
        TNewMovie_frm editor(options);
        editor.show();
        QComboBox *type = field<QComboBox>(editor, "cbMediaType");
        type->setCurrentIndex(type->findText(mediaType));
        QCOMPARE(field<QWidget>(editor, "ContentsPane")->isVisible(), pane);
        QCOMPARE(field<QSpinBox>(editor, "spLength")->isVisible(), length);
        // The tool tip carries the type's description only for Test Tape; Test Box has an empty
        // one.
        QCOMPARE(type->toolTip().contains(QStringLiteral("Magnetic tape")), mediaType == QLatin1String("Test Tape"));
        // 95 is entered even where the box is hidden, and it is stored only when the type asks for
        // a length.
        field<QSpinBox>(editor, "spLength")->setValue(95);
        field<QLineEdit>(editor, "edSeqNumber")->clear();
        QVERIFY(editor.SaveClick());
        QCOMPARE(
            scalar(QStringLiteral("select MEDIATIME from MEDIA where MEDIA_ID = ") + SqlKey(editor.FMediaID)).toInt(),
            storedLength);
        editor.close();
    }

    void windowPassesValuesThroughUnchanged_data()
    {
        QTest::addColumn<QVariantMap>("media");
        QTest::addColumn<QVariantMap>("movie");
        QTest::addColumn<bool>("graphicsRow");
        QTest::addColumn<int>("key");
        // The first row stores the fixture's values as they are. The second overrides columns with
        // values the controls cannot show, such as zero discs or country key 999, and has no
        // graphics row. Keys 80 and 81.
        QTest::newRow("every column set") << QVariantMap() << QVariantMap() << true << 80;
        QTest::newRow("values the controls cannot show")
            << QVariantMap{{"MEDIATYPE_ID", 77}, {"MEDIATIME", 0}, {"NOOFDISCS", 0}, {"REGIONCODE", 12}}
            << QVariantMap{{"MOVIETIME", 0}, {"DISCNO", 0}, {"COUNTRY_ID", 999}, {"USERRATING", 15}} << false << 81;
    }

    // The controls show the entry as the editor's form holds it, and hand it back: opened and
    // saved without a change, every column of the entry stays as it was.
    void windowPassesValuesThroughUnchanged()
    {
        QFETCH(QVariantMap, media);
        QFETCH(QVariantMap, movie);
        QFETCH(bool, graphicsRow);
        QFETCH(int, key);
        const double mediaId = key;
        EntryFixture::StoredEntry entry = EntryFixture::FullEntry(mediaId, mediaId * 10);
        entry.media.insert(media);
        entry.movie.insert(movie);
        entry.graphicsRow = graphicsRow;
        EntryFixture::Store(dm.MainConnection, entry);
        // Rows read straight from the database before the editor opens, for comparing every column
        // after the save.
        const EntryFixture::EntryRows before = EntryFixture::Read(dm.MainConnection, mediaId);

        TNewMovie_frm editor(options);
        editor.FMediaID = mediaId;
        editor.show();
        // A separate EntryEditor on the same data reads the entry into the forms the window must
        // mirror, giving each control's expected value.
        EntryEditor reference(dm, {true, options.currencySymbol});
        QVERIFY(reference.openMedium(mediaId));
        QVERIFY(reference.openContent(mediaId * 10, reference.shownMedium().discs));
        const MediumForm m = reference.shownMedium();
        const ContentForm c = reference.shownContent();
        // Each control's object name paired with the form value it must show, as text in
        // shownValue's terms.
        const QList<std::pair<const char *, QString>> shown = {
            {"edMediaTitle", m.title},
            {"spLength", QString::number(m.length)},
            {"cbEdition", m.edition},
            {"edSeqNumber", m.seqNumber},
            {"edUPC", m.upc},
            {"cbMediaType", m.mediaType},
            {"spDiscs", QString::number(m.discs)},
            {"cbLocation", m.location},
            {"edBuyDate", m.buyDate},
            {"edPrice", m.price},
            {"cbStatus", m.status},
            {"spDeck", QString::number(m.deck)},
            {"spSlot", QString::number(m.slot)},
            {"cbOwner", m.owner},
            {"edMovieTitle", c.title},
            {"edTagline", c.tagline},
            {"edOrigTitle", c.origTitle},
            {"spRunningTime", QString::number(c.runningTime)},
            {"edReleaseDate", c.releaseDate},
            {"edTheatreDate", c.theatreDate},
            {"cbStudio", c.studio},
            {"cbCertification", c.certification},
            {"lblImdb", QString::number(c.imdbId)},
            {"edTrailer", c.trailer},
            {"edBudget", c.budget},
            {"edGross", c.gross},
            {"spDisc", QString::number(c.disc)},
            {"edProductionYear", c.productionYear},
            {"edLastWatched", c.lastWatched},
            {"spRating", QString::number(c.rating)},
            {"cbOrigLanguage", c.originalLanguage},
            {"edOfficialSite", c.officialSite},
            {"cbCountry", c.country},
            {"cbDownloadType", c.downloadType},
            {"edDownloadCode", c.downloadCode},
            {"spRotten", QString::number(c.rottenRating)},
            {"spImdbRating", QString::number(c.imdbRating)},
            {"chkWatched", QString::number(c.watched)},
            {"chkFeaturesWatched", QString::number(c.featuresWatched)},
            {"chk3D", QString::number(c.threeD)},
            {"chk4K", QString::number(c.fourK)},
            {"edPlotOutline", c.plotOutline},
            {"mmPlot", c.plot},
            {"mmComments", c.comments},
            {"mmTrivia", c.trivia},
            {"cbSeriesName", c.seriesName},
            {"spSeason", QString::number(c.season)},
        };
        for (const auto &[name, value] : shown)
            QVERIFY2(shownValue(field<QWidget>(editor, name)) == value,
                     qPrintable(QStringLiteral("%1 shows \"%2\", the form holds \"%3\"")
                                    .arg(QLatin1String(name), shownValue(field<QWidget>(editor, name)), value)));
        // The region is compared by index, and both covers as images.
        QCOMPARE(field<QComboBox>(editor, "cbRegion")->currentIndex(), m.region);
        QCOMPARE(editor.cover(true), m.frontCover);
        QCOMPARE(editor.cover(false), m.backCover);
        QVERIFY(!editor.ChangesMadeToCurrentEntry);

        // Saving without a change must leave every column as it was read, including values the
        // controls could not show.
        QVERIFY(editor.SaveClick());
        editor.close();
        EntryFixture::CompareUnchanged(EntryFixture::Read(dm.MainConnection, mediaId), before);
    }

    // From the default width down to a small screen's, no tab needs the sideways scroll bar: the
    // medium's fields and the tabs' columns reflow. A wide window puts the fields side by side.
    void fieldsReflowToTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("medium");
        QTest::newRow("default width") << 1000 << 60;
        QTest::newRow("small screen") << 800 << 61;
    }
    void fieldsReflowToTheWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(int, medium);
        const double mediaId = fixtureMedium(medium, QStringLiteral("Narrow Window"));
        TNewMovie_frm editor(options);
        editor.FMediaID = mediaId;
        editor.show();
        // The height stays at 680; only the width changes between rows.
        editor.resize(width, 680);
        auto *tabs = field<QTabWidget>(editor, "EditorTabs");
        QScrollBar *sideways = field<QScrollArea>(editor, "EditorScroll")->horizontalScrollBar();
        // Each tab is made current and laid out before the range is read; a maximum of 0 means no
        // sideways scrolling.
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            QVERIFY2(sideways->maximum() == 0, qPrintable(tabs->tabText(tab)));
        }
        // At 1800 wide, the medium panel's reflow grid must use more than one column.
        editor.resize(1800, 900);
        QCoreApplication::processEvents();
        QVERIFY(field<QWidget>(editor, "MediumPanel")->findChild<ReflowGrid *>()->columnCount() > 1);
        editor.close();
    }

    // Every caption the editor shows is a text of the language file (a form label may add its
    // colon, a command its ellipsis), so a translation reaches all of it. A text with a value in
    // it matches with any text of the file as the value.
    void everyCaptionIsALanguageText()
    {
        QSet<QString> texts;
        QList<QRegularExpression> withValue;
        // Text numbers start at 1; missing or empty texts are skipped, and '&' accelerators are
        // removed to match captions.
        for (int n = 1; n < LanguageTexts::instance().lineCount(); ++n) {
            QString text;
            if (!LanguageTexts::instance().text(n, &text) || text.isEmpty())
                continue;
            text.remove(QLatin1Char('&'));
            // A text with '%s' becomes an anchored pattern: its literal parts are escaped and each
            // '%s' becomes '(.+)', so 'Delete %s?' gives ^Delete (.+)\?$.
            if (text.contains(QLatin1String("%s"))) {
                QStringList parts = text.split(QStringLiteral("%s"));
                for (QString &part : parts)
                    part = QRegularExpression::escape(part);
                withValue << QRegularExpression(QLatin1Char('^') + parts.join(QStringLiteral("(.+)")) +
                                                QLatin1Char('$'));
            }
            texts.insert(text);
        }
        const auto isText = [&](QString caption) {
            caption.remove(QLatin1Char('&'));
            // A trailing ':' or '...' is cut only when the caption with it is not itself a text,
            // so 'Title:' is looked up as 'Title'.
            for (const QString &end : {QStringLiteral(":"), QStringLiteral("...")}) {
                if (caption.endsWith(end) && !texts.contains(caption))
                    caption.chop(end.size());
            }
            if (texts.contains(caption))
                return true;
            // For a patterned text only the first captured value is checked, and that value must
            // itself be a language text.
            for (const QRegularExpression &pattern : std::as_const(withValue)) {
                const QRegularExpressionMatch match = pattern.match(caption);
                if (match.hasMatch() && texts.contains(match.captured(1)))
                    return true;
            }
            return false;
        };
        const double mediaId = fixtureMedium(62, QStringLiteral("Captions"));
        TNewMovie_frm editor(options);
        editor.FMediaID = mediaId;
        editor.show();
        QStringList captions;
        auto *tabs = field<QTabWidget>(editor, "EditorTabs");
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
        for (const QAction *action : editor.findChildren<QAction *>()) {
            if (!action->isSeparator() && !action->text().isEmpty())
                captions << action->text();
        }
        // Labels that show values rather than name them: the IMDb number, the currency, the status bar.
        const QSet<QString> values{QStringLiteral("lblImdb"), QStringLiteral("GroupPanel"),
                                   QStringLiteral("DatesPanel")};
        for (const QLabel *label : editor.findChildren<QLabel *>()) {
            if (!label->text().isEmpty() && !values.contains(label->objectName()) &&
                label->text() != options.currencySymbol)
                captions << label->text();
        }
        // Buttons named by a symbol ("...", "#", "+") need no words.
        const QRegularExpression words(QStringLiteral("[A-Za-z]{2}"));
        for (const QAbstractButton *button : editor.findChildren<QAbstractButton *>()) {
            if (button->text().contains(words))
                captions << button->text();
        }
        for (const QGroupBox *group : editor.findChildren<QGroupBox *>()) {
            if (!group->title().isEmpty())
                captions << group->title();
        }
        for (const QTableWidget *grid : editor.findChildren<QTableWidget *>()) {
            for (int c = 0; c < grid->columnCount(); ++c) {
                // Columns headed '#' are skipped, as the symbol buttons are.
                if (grid->horizontalHeaderItem(c) && grid->horizontalHeaderItem(c)->text() != QLatin1String("#"))
                    captions << grid->horizontalHeaderItem(c)->text();
            }
        }
        for (const QTreeWidget *tree : editor.findChildren<QTreeWidget *>()) {
            for (int c = 0; c < tree->columnCount(); ++c) {
                if (!tree->headerItem()->text(c).isEmpty())
                    captions << tree->headerItem()->text(c);
            }
        }
        // More than 80 captions must be found, so a search that finds too few controls fails here.
        QVERIFY(captions.size() > 80);
        for (const QString &caption : std::as_const(captions))
            QVERIFY2(isText(caption), qPrintable(caption));
        editor.close();
    }

    // A new movie starts with the usual running time and saves it untouched; a stored movie without
    // one shows a blank box and stays without one, instead of showing and saving a made-up minute.
    void runningTimeShownAndSaved_data()
    {
        QTest::addColumn<QString>("start"); // "new" entry, content "added" to a stored one, "stored"
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("typed"); // -1: left as shown
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("saved");
        // New entries and added contents show and save 90. A stored 0 shows blank and stays 0
        // unless a value is typed, and a stored 118 comes back as it was.
        QTest::newRow("new entry") << "new" << QVariant() << -1 << "90" << 90;
        QTest::newRow("new entry, changed") << "new" << QVariant() << 118 << "90" << 118;
        QTest::newRow("content added to a stored entry") << "added" << QVariant() << -1 << "90" << 90;
        QTest::newRow("stored with none") << "stored" << QVariant(0) << -1 << "" << 0;
        QTest::newRow("stored with none, then typed") << "stored" << QVariant(0) << 95 << "" << 95;
        QTest::newRow("stored with a running time") << "stored" << QVariant(118) << -1 << "118" << 118;
    }
    void runningTimeShownAndSaved()
    {
        QFETCH(QString, start);
        QFETCH(QVariant, stored);
        QFETCH(int, typed);
        QFETCH(QString, shown);
        QFETCH(int, saved);
        // Static key, 71 to 76, one fixture medium per row. The update sets the first movie's
        // (key*10+1) MOVIETIME, using SQL null when the row gives no stored value.
        static int key = 70;
        ++key;
        TNewMovie_frm editor(options);
        if (start != QLatin1String("new")) {
            editor.FMediaID = fixtureMedium(key, QStringLiteral("Running Time"));
            sql(QStringLiteral("update MOVIE set MOVIETIME = %1 where MOVIE_ID = %2")
                    .arg(stored.isValid() ? stored.toString() : QStringLiteral("null"))
                    .arg(key * 10 + 1));
            dm.MainConnection.commitRetaining();
        }
        editor.show();
        if (start == QLatin1String("added"))
            action(editor, "actNewContent")->trigger();
        auto *box = field<QSpinBox>(editor, "spRunningTime");
        // The box's text is compared trimmed, so a blank box reads as an empty string.
        QCOMPARE(box->text().trimmed(), shown);
        if (typed >= 0)
            box->setValue(typed);
        // The current movie's key is read before the save and used to find its stored row; for the
        // added content it is the new movie.
        const double movieId = editor.currentMovieId();
        QVERIFY(editor.SaveClick());
        editor.close();
        QCOMPARE(scalar(QStringLiteral("select MOVIETIME from MOVIE where MOVIE_ID = ") + SqlKey(movieId)).toInt(),
                 saved);
    }

    void deleteRemovesTheEntry()
    {
        const double mediaId = fixtureMedium(40, QStringLiteral("Gone Soon"));
        TNewMovie_frm editor(options);
        editor.FMediaID = mediaId;
        editor.show();
        ui.answers << MessageAnswer::Yes;
        action(editor, "actDelete")->trigger();
        QCOMPARE(ui.messages.first().text, GetText(Txt::DeleteThisEntry));
        // A delete counts as a change to the session and closes the editor.
        QVERIFY(editor.ChangesMadeInLastEntrySession);
        QVERIFY(!editor.isVisible());
        // Both counts are read after DiscardSession(dm), and the medium and its movies must still
        // be gone.
        DiscardSession(dm);
        QCOMPARE(scalar(QStringLiteral("select count(*) from MEDIA where MEDIA_ID = 40")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from MOVIE where MEDIA_ID = 40")).toInt(), 0);
    }
};

RN_GUI_TEST_MAIN(TestNewMovie)
#include "tst_gui_newmovie.moc"
