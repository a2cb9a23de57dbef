/*
 * Shows one stored person in a dialog where the name, birth year, biography, trivia and picture
 * can be edited, next to read-only filmography and award grids. EditPerson and NewPerson open it,
 * and NewPerson first adds the person inside a savepoint. The window reads the person and its row
 * version in loadPerson. OKClick hands the form, picture state and that version to SavePerson and
 * loops through the user's answers until no conflict remains. FPicture and FPictureChange together
 * record whether the stored picture is kept, replaced or removed. Column layouts and window bounds
 * are restored in the constructor and stored in done.
 */
#include "editing/windows/NewPerson.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "core/windows/WindowPlacement.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "editing/CastCrew.h"
#include "editing/EntryEditor.h"
#include "editing/windows/FormFillers.h"
#include "editing/windows/NewMovie.h"
#include "editing/windows/PictureBox.h"
#include "editing/windows/TypingRule.h"
#include "online/PersonDownload.h"
#include "reports/windows/PicPrev.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("PersonProperties");
// Only the window's size is remembered, starting at 680 by 540 until the user resizes it.
const WindowBoundsSettings kBounds{kSection, KeptBounds::Size, QSize(680, 540)};
// The settings of the editor whose picture folder the person window shares.
const QString kEditorSection = QStringLiteral("Movie Editor");

// Builds the settings key from the grid's object name, so the tvAwards grid stores under
// PersonProperties\GridSettings\tvAwards\Config; renaming the object moves where its layout is
// kept.
QString layoutSection(const QTreeWidget *grid)
{
    return kSection + QStringLiteral("\\GridSettings\\") + grid->objectName() + QStringLiteral("\\Config");
}

// A grid with its columns and their widths until the user sets others.
QTreeWidget *grid(const char *name, const QList<std::pair<QString, int>> &columns)
{
    auto *tree = new QTreeWidget;
    tree->setObjectName(QLatin1String(name));
    QStringList captions;
    for (const auto &column : columns)
        captions << column.first;
    // Setting the labels first creates the columns, so the width loop below has sections to size.
    tree->setHeaderLabels(captions);
    for (int i = 0; i < columns.size(); ++i)
        tree->header()->resizeSection(i, columns.at(i).second);
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setAlternatingRowColors(ReadOptionBool(Option::OddRowColor));
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    return tree;
}

} // namespace

bool EditPerson(QWidget *parent, double personId)
{
    // The window commits its own save only when no movie editor is open; otherwise the edit stays
    // in the movie editor's pending session.
    TNewPerson_frm window(personId, !MovieEditorIsOpen(), ReadOptionBool(Option::UseAutoFormat), parent);
    // The person is loaded before exec, so a missing person gets a warning and the window is never
    // shown.
    if (!window.loadPerson()) {
        userInterface().showMessage(MessageKind::Warning, GetText(Txt::PersonNotFound), MessageButtons::Ok);
        return false;
    }
    return window.exec() == QDialog::Accepted;
}

QString AskNewPersonName(QWidget *parent)
{
    // Cancelling the prompt yields an empty string, which NewPerson treats as no new person.
    return QInputDialog::getText(parent, GetText(Txt::NewPersonCaption), GetText(Txt::PersonName) + QLatin1Char(':'))
        .trimmed();
}

bool NewPerson(QWidget *parent)
{
    const QString name = AskNewPersonName(parent);
    if (name.isEmpty())
        return false;
    double personId = -1;
    QString error;
    // If AddPerson fails, the savepoint fills error and no person id is used.
    if (!RunInSavepoint(
            DM1().MainConnection, [&] { personId = AddPerson(DM1().MainConnection, name); }, &error)) {
        ShowErrorBox(GetText(Txt::PersonNotSaved), QString(), error);
        return false;
    }
    // The person exists only in the pending transaction until the window's OK commits it; a window
    // that did not open leaves nothing behind either.
    if (EditPerson(parent, personId))
        return true;
    // While a movie editor is open, the added row is left to that editor's session.
    if (!MovieEditorIsOpen())
        DiscardSession(DM1());
    return false;
}

TNewPerson_frm::TNewPerson_frm(double personId, bool commitAtOnce, bool useAutoFormat, QWidget *parent)
    : QDialog(parent)
    , FPersonID(personId)
    , FCommitAtOnce(commitAtOnce)
{
    setObjectName(QStringLiteral("TNewPerson_frm"));
    setWindowTitle(GetText(Txt::NewPersonCaption));
    setSizeGripEnabled(true);
    // Kept as a replaceable function; AddPictureClick does nothing when it is empty.
    choosePictureFile = [this](const QString &startFolder) {
        return QFileDialog::getOpenFileName(this, GetText(Txt::SelectPicture), startFolder,
                                            GetText(Txt::DesignerPicture) +
                                                QStringLiteral(" (*.jpg *.jpeg *.png *.bmp *.gif)"));
    };

    FTabs = new QTabWidget;
    FTabs->setObjectName(QStringLiteral("PersonTabs"));
    // The general tab is index 0, which showEvent and a refused save switch back to.
    FTabs->addTab(buildGeneralTab(), GetText(Txt::EditorGeneralTab));
    mmTrivia = new QPlainTextEdit;
    mmTrivia->setObjectName(QStringLiteral("mmTrivia"));
    FTabs->addTab(mmTrivia, GetText(Txt::TriviaCaption));
    tvFilmography = grid("tvFilmography", {{GetText(Txt::Title), 250},
                                           {GetText(Txt::ProductionYearCaption), 110},
                                           {GetText(Txt::RoleCaption), 120},
                                           {GetText(Txt::CharacterName), 150}});
    FTabs->addTab(tvFilmography, GetText(Txt::Filmography));
    tvAwards = grid("tvAwards", {{GetText(Txt::OrganizationCaption), 190},
                                 {GetText(Txt::AwardNameCaption), 110},
                                 {GetText(Txt::YearCaption), 50},
                                 {GetText(Txt::ResultCaption), 80},
                                 {GetText(Txt::CategoryCaption), 120},
                                 {GetText(Txt::NoteCaption), 100},
                                 {GetText(Txt::RecipientNote), 100}});
    // Awards are grouped under title rows, so the tree decorations grid() turned off are needed
    // here.
    tvAwards->setRootIsDecorated(true);
    FTabs->addTab(tvAwards, GetText(Txt::AwardsCaption));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Ok)->setText(GetText(Txt::Ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(GetText(Txt::Cancel));
    // OK only closes through OKClick after a successful save, while Cancel rejects at once and
    // leaves done to discard the session.
    connect(buttons, &QDialogButtonBox::accepted, this, &TNewPerson_frm::OKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FTabs, 1);
    layout->addWidget(buttons);

    InstallTypingRule(edName, useAutoFormat);
    // Runs after both grids exist, because it reads their headers and object names.
    restoreLayouts();
    RestoreWindowPlacement(this, kBounds);
}

TNewPerson_frm::~TNewPerson_frm() = default;

QWidget *TNewPerson_frm::buildGeneralTab()
{
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);

    auto *pictureColumn = new QVBoxLayout;
    imgPicture = new QLabel;
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    // showPicture scales the image into this fixed box, keeping its aspect ratio.
    imgPicture->setFixedSize(150, 210);
    imgPicture->setFrameShape(QFrame::StyledPanel);
    imgPicture->setAlignment(Qt::AlignCenter);
    imgPicture->setAcceptDrops(true);
    imgPicture->setContextMenuPolicy(Qt::CustomContextMenu);
    // Clicks and drops on the picture reach eventFilter through this filter.
    imgPicture->installEventFilter(this);
    connect(imgPicture, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu popup(this);
        const QString picture = GetText(Txt::DesignerPicture);
        popup.addAction(GetTextWithArg(Txt::ChangeItem, picture), this, &TNewPerson_frm::AddPictureClick);
        popup.addAction(GetTextWithArg(Txt::PasteItem, picture), this, &TNewPerson_frm::PastePictureClick);
        popup.addAction(GetTextWithArg(Txt::RemoveItem, picture), this, &TNewPerson_frm::RemovePictureClick);
        popup.exec(imgPicture->mapToGlobal(pos));
    });
    btnAddPicture = new QPushButton(GetTextWithArg(Txt::AddItem, GetText(Txt::DesignerPicture)));
    btnAddPicture->setObjectName(QStringLiteral("btnAddPicture"));
    // Without this, a focused button would become the default and Enter would press it instead of
    // OK.
    btnAddPicture->setAutoDefault(false);
    connect(btnAddPicture, &QPushButton::clicked, this, &TNewPerson_frm::AddPictureClick);
    pictureColumn->addWidget(imgPicture);
    pictureColumn->addWidget(btnAddPicture);
    pictureColumn->addStretch();
    columns->addLayout(pictureColumn);

    auto *fields = new QFormLayout;
    edName = new QLineEdit;
    edName->setObjectName(QStringLiteral("edName"));
    // The column's length, so that a longer stored name survives opening and OK.
    edName->setMaxLength(PersonNameLength);
    edBirthYear = new QLineEdit;
    edBirthYear->setObjectName(QStringLiteral("edBirthYear"));
    edBirthYear->setMaxLength(BirthYearLength);
    edBirthYear->setMaximumWidth(70);
    btnDownload = new QPushButton(GetText(Txt::DownloadInfo));
    btnDownload->setObjectName(QStringLiteral("btnDownload"));
    btnDownload->setAutoDefault(false);
    connect(btnDownload, &QPushButton::clicked, this, &TNewPerson_frm::DownloadInfoClick);
    auto *yearRow = new QHBoxLayout;
    yearRow->addWidget(edBirthYear);
    yearRow->addStretch();
    yearRow->addWidget(btnDownload);
    mmBio = new QPlainTextEdit;
    mmBio->setObjectName(QStringLiteral("mmBio"));
    fields->addRow(FieldCaption(Txt::PersonName), edName);
    fields->addRow(FieldCaption(Txt::BirthYearCaption), yearRow);
    fields->addRow(FieldCaption(Txt::BiographyCaption), mmBio);
    lblStatus = new QLabel;
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    // Hidden until a download reports progress, and hidden again when it ends.
    lblStatus->setVisible(false);
    fields->addRow(lblStatus);
    columns->addLayout(fields, 1);
    return page;
}

// Returns false only when the person cannot be read. A failed version read leaves an empty
// version, and OKClick then passes no version to SavePerson. It is also called again by OKClick's
// Reload answer, which overwrites every field and resets the picture state.
bool TNewPerson_frm::loadPerson()
{
    StoredPerson person;
    if (!LoadPerson(DM1().MainConnection, FPersonID, &person))
        return false;
    try {
        FVersion =
            ReadRowVersion(DM1().MainConnection, QStringLiteral("PERSON"), QStringLiteral("PERSON_ID"), FPersonID);
    } catch (const FbError &) {
        FVersion = RowVersion();
    }
    // Marks the person as read, so the first show does not read it again.
    FLoaded = true;
    edName->setText(person.form.name);
    showDetails(person);
    fillFilmography();
    fillAwards();
    setWindowTitle(person.form.name + QStringLiteral(" - ") + GetText(Txt::PersonProperties));
    return true;
}

// A database error leaves the grid empty rather than failing the window; each row keeps its movie
// id in column 0's user data.
void TNewPerson_frm::fillFilmography()
{
    tvFilmography->clear();
    QList<FilmographyRow> rows;
    try {
        rows = PersonFilmography(DM1().MainConnection, FPersonID);
    } catch (const FbError &) {
        rows.clear();
    }
    for (const FilmographyRow &row : rows) {
        auto *item =
            new QTreeWidgetItem(tvFilmography, {row.title, row.productionYear, row.roleName, row.characterName});
        item->setData(0, Qt::UserRole, row.movieId);
    }
}

// Grouped by the content's title: a group row shows the title alone.
void TNewPerson_frm::fillAwards()
{
    tvAwards->clear();
    QList<PersonAwardRow> rows;
    try {
        rows = PersonAwards(DM1().MainConnection, FPersonID);
    } catch (const FbError &) {
        rows.clear();
    }
    QTreeWidgetItem *group = nullptr;
    double groupMovie = -1;
    for (const PersonAwardRow &row : rows) {
        // A new group starts whenever the movie id changes, so the rows must arrive ordered by
        // movie. Ids 5, 5, 7, 5 would give three groups, with the first movie shown twice.
        if (!group || row.movieId != groupMovie) {
            group = new QTreeWidgetItem(tvAwards, {row.title});
            group->setFirstColumnSpanned(true);
            groupMovie = row.movieId;
        }
        new QTreeWidgetItem(
            group, {row.organization, row.name, row.yearText, row.resultText, row.category, row.note, row.personNote});
    }
    tvAwards->expandAll();
}

// Runs its setup only on the first show; it reads the person only if no one called loadPerson
// before.
void TNewPerson_frm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    if (!FLoaded)
        loadPerson();
    FTabs->setCurrentIndex(0);
    edName->setFocus();
}

void TNewPerson_frm::OKClick()
{
    const PersonForm form{edName->text(), edBirthYear->text(), mmBio->toPlainText(), mmTrivia->toPlainText()};
    PersonSaveResult result = SavePerson(DM1().MainConnection, FPersonID, form, FPictureChange, FPicture, FCommitAtOnce,
                                         FVersion.exists() ? &FVersion : nullptr);
    // Repeats until a save reports no conflict. Overwrite adopts the version found in the database
    // and retries. Save as new writes a fresh row. Reload and Discard end the click, and Cancel
    // leaves the dialog open with the user's edits.
    while (result.conflict != RowState::Unchanged) {
        switch (AskAboutConflict(result.conflict, form.name)) {
        case ConflictAnswer::Overwrite:
            FVersion = result.found;
            result =
                SavePerson(DM1().MainConnection, FPersonID, form, FPictureChange, FPicture, FCommitAtOnce, &FVersion);
            break;
        case ConflictAnswer::SaveAsNew:
            // The new row has no picture yet: the one shown is stored.
            result = SavePersonAsNew(DM1().MainConnection, form,
                                     FPicture.isNull() ? PictureChange::Kept : PictureChange::Replaced, FPicture,
                                     FCommitAtOnce);
            break;
        case ConflictAnswer::Reload:
            loadPerson();
            return;
        case ConflictAnswer::Discard:
            reject();
            return;
        case ConflictAnswer::Cancel:
            return;
        }
    }
    if (result.refusedField != PersonSaveResult::Field::None) {
        FTabs->setCurrentIndex(0);
        userInterface().showMessage(MessageKind::Warning, result.refusal, MessageButtons::Ok);
        (result.refusedField == PersonSaveResult::Field::Name ? edName : edBirthYear)->setFocus();
        return;
    }
    if (!result.saved) {
        ShowErrorBox(GetText(Txt::PersonNotSaved), GetText(Txt::PersonNotSavedSolution), result.error);
        return;
    }
    accept();
}

// Every way of closing passes through here. The session is discarded only when this window owns it
// and the data module still exists. Layouts and placement are stored whatever the result.
void TNewPerson_frm::done(int result)
{
    if (result != QDialog::Accepted && FCommitAtOnce && HasDM1())
        DiscardSession(DM1());
    storeLayouts();
    StoreWindowPlacement(this, kBounds);
    QDialog::done(result);
}

void TNewPerson_frm::DownloadInfoClick()
{
    bool found = false;
    btnDownload->setEnabled(false);
    {
        // The busy cursor and operation are scoped to this block, so they end before the status
        // label is hidden and the button is enabled again.
        BusyCursor busy;
        LongOperation operation(SameAttachment(DM1().MainConnection));
        const auto status = [this](const QString &text) {
            lblStatus->setText(text);
            lblStatus->setVisible(true);
        };
        try {
            found = DownloadPersonInfo(DM1().MainConnection, FPersonID, status);
        } catch (const OperationEnded &) {
            found = false;
        } catch (const FbError &e) {
            ShowErrorBox(GetText(Txt::PersonNotSaved), QString(), e.message());
        }
    }
    lblStatus->setVisible(false);
    btnDownload->setEnabled(true);
    if (!found)
        return;
    StoredPerson person;
    // Reloads from the database after a download. This overwrites unsaved edits to the birth year,
    // texts and picture, but not the name.
    if (LoadPerson(DM1().MainConnection, FPersonID, &person))
        showDetails(person);
}

// Leaves the name alone and marks the picture as kept, since it now matches what is stored.
void TNewPerson_frm::showDetails(const StoredPerson &person)
{
    edBirthYear->setText(person.form.birthYear);
    mmBio->setPlainText(person.form.bio);
    mmTrivia->setPlainText(person.form.trivia);
    FPicture = person.picture;
    FPictureChange = PictureChange::Kept;
    showPicture();
}

// --- The picture ---

void TNewPerson_frm::setPicture(const QImage &picture)
{
    FPicture = picture;
    // A null image means the stored picture is to be removed; any other image replaces it.
    FPictureChange = picture.isNull() ? PictureChange::Removed : PictureChange::Replaced;
    showPicture();
}

void TNewPerson_frm::showPicture()
{
    if (FPicture.isNull())
        imgPicture->clear();
    else
        imgPicture->setPixmap(QPixmap::fromImage(
            FPicture.scaled(imgPicture->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // The add button shows only while there is no picture; changing an existing picture goes
    // through the context menu.
    btnAddPicture->setVisible(FPicture.isNull());
}

bool TNewPerson_frm::loadPictureFile(const QString &fileName)
{
    QImageReader reader(fileName);
    // Applies the orientation stored in the image's metadata, so photos taken sideways appear
    // upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        userInterface().showMessage(MessageKind::Warning, GetText(Txt::PictureNotReadable), MessageButtons::Ok);
        return false;
    }
    setPicture(image);
    return true;
}

void TNewPerson_frm::AddPictureClick()
{
    QString folder = ReadSettingString(QStringLiteral("LastManualImageDir"), kEditorSection);
    // Falls back to the temp folder when no folder was remembered or it no longer exists.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = GetTempFolder();
    const QString file = choosePictureFile ? choosePictureFile(folder) : QString();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    // The folder is remembered only after the file loads, and it is shared with the movie editor's
    // setting.
    if (loadPictureFile(file))
        WriteSettingString(QStringLiteral("LastManualImageDir"), kEditorSection, QFileInfo(file).absolutePath());
}

void TNewPerson_frm::PastePictureClick()
{
    const QImage image = QApplication::clipboard()->image();
    if (image.isNull()) {
        userInterface().showMessage(MessageKind::Information, GetText(Txt::ClipboardHasNoPicture), MessageButtons::Ok);
        return;
    }
    setPicture(image);
}

void TNewPerson_frm::RemovePictureClick()
{
    setPicture(QImage());
}

void TNewPerson_frm::PictureClick()
{
    // Nothing to preview when the window holds no picture.
    if (FPicture.isNull())
        return;
    TPicPrev_frm preview(this);
    preview.setFirstPicture(FPicture);
    preview.exec();
}

bool TNewPerson_frm::eventFilter(QObject *watched, QEvent *event)
{
    // Hands the event to the shared picture box handler with callbacks for opening the preview,
    // taking an image and loading a file; a true result means the event was consumed.
    if (watched == imgPicture &&
        HandlePictureBoxEvent(event, {[this] { PictureClick(); }, [this](const QImage &image) { setPicture(image); },
                                      [this](const QString &file) { loadPictureFile(file); }}))
        return true;
    return QDialog::eventFilter(watched, event);
}

// --- Remembered grid layouts ---

void TNewPerson_frm::restoreLayouts()
{
    // Each grid is restored under its own key from layoutSection.
    for (QTreeWidget *tree : {tvFilmography, tvAwards})
        RestoreColumnLayout(tree->header(), layoutSection(tree));
}

void TNewPerson_frm::storeLayouts()
{
    for (const QTreeWidget *tree : {tvFilmography, tvAwards})
        StoreColumnLayout(tree->header(), layoutSection(tree));
}
