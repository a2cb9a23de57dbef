#include "import/windows/ImportWizard.h"

#include "core/GlobalFunctions.h"
#include "core/MediaInfo.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "core/windows/OperationGuard.h"
#include "core/windows/WindowPlacement.h"
#include "database/DM1_u.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/UnitOfWork.h"
#include "import/ImportStaging.h"
#include "import/NfoImport.h"
#include "import/TitleCleaning.h"
#include "import/windows/CataloguePage.h"
#include "import/windows/CsvPage.h"
#include "import/windows/TitleCleaning.h"
#include "online/AutoUpdateMovieInfo.h"
#include "online/IMDBRobotClassUnit.h"
#include "online/TmdbSource.h"
#include "online/windows/DownloadMethod.h"
#include "online/windows/ImdbIdSelection.h"
#include "online/windows/MovieDownload.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kImport = QStringLiteral("Import");
const WindowBoundsSettings Bounds{QStringLiteral("ImportWizard"), KeptBounds::Size, QSize(760, 520)};

// The review grid's columns and the staged columns they show; only the title is edited.
const QStringList kReviewColumns{QStringLiteral("TITLE"),           QStringLiteral("FILE_CODECNAME"),
                                 QStringLiteral("FILE_FORMAT"),     QStringLiteral("FILE_VIDEOSIZE"),
                                 QStringLiteral("FILE_BITRATE"),    QStringLiteral("FILE_MAXBITRATE"),
                                 QStringLiteral("FILE_FRAMERATE"),  QStringLiteral("FILE_STANDARD"),
                                 QStringLiteral("FILE_RESOLUTION"), QStringLiteral("FILEPATH")};
const QList<Txt::Number> kReviewCaptions{
    Txt::ImportColumnTitle,      Txt::ImportColumnCodec,      Txt::ImportColumnFormat,    Txt::ImportColumnVideoSize,
    Txt::ImportColumnBitRate,    Txt::ImportColumnMaxBitRate, Txt::ImportColumnFrameRate, Txt::ImportColumnStandard,
    Txt::ImportColumnResolution, Txt::ImportColumnPath};
// The mark of a row an ".nfo" describes stands next to its title.
constexpr int kDescribedColumn = 1;
// The grid column of a staged column: those after the title move over for the mark.
int gridColumn(int column)
{
    return column < kDescribedColumn ? column : column + 1;
}
constexpr int kIdRole = Qt::UserRole;
constexpr int kParentRole = Qt::UserRole + 1;

QCheckBox *checkBox(Txt::Number text, bool checked, QWidget *parent)
{
    auto *box = new QCheckBox(GetText(text), parent);
    box->setChecked(checked);
    return box;
}

FbConnection &database()
{
    return DM1().MainConnection;
}

} // namespace

TImportWizard_frm::TImportWizard_frm(QWidget *parent)
    : QDialog(parent)
    , FRobot(std::make_unique<TIMDBRobot>())
{
    setObjectName(QStringLiteral("ImportWizard"));
    setWindowTitle(GetText(Txt::ImportWizardCaption));
    OperationGuard::markAsOperationWindow(this);
    auto *layout = new QVBoxLayout(this);
    FPages = new QStackedWidget(this);
    FPages->addWidget(makeFirstPage());
    FPages->addWidget(makeTextPage());
    FPages->addWidget(makeFolderPage());
    FPages->addWidget(makeReviewPage());
    FPages->addWidget(makeProgressPage());
    FCsvPage = new TCsvPage(database(), this);
    FPages->addWidget(FCsvPage);
    FCataloguePage = new TCataloguePage(database(), this);
    FPages->addWidget(FCataloguePage);
    // The catalogue's entries are stored by then: the wizard ends as an import that ran.
    connect(FCataloguePage, &TCataloguePage::imported, this, &QDialog::accept);
    layout->addWidget(FPages, 1);
    auto *buttons = new QHBoxLayout;
    FBack = new QPushButton(GetText(Txt::ImportBack), this);
    FNext = new QPushButton(GetText(Txt::ImportNext), this);
    auto *cancel = new QPushButton(GetText(Txt::Cancel), this);
    buttons->addWidget(FBack);
    buttons->addStretch();
    buttons->addWidget(FNext);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(FNext, &QPushButton::clicked, this, &TImportWizard_frm::NextClick);
    connect(FBack, &QPushButton::clicked, this, &TImportWizard_frm::BackClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Cancel would undo what the running import has not committed yet: Stop is the way out then.
    connect(FCataloguePage, &TCataloguePage::running, this, [this, cancel](bool busy) {
        cancel->setEnabled(!busy);
        FBack->setEnabled(!busy);
    });
    connect(FCsvPage, &TCsvPage::readyChanged, this, [this](bool ready) {
        if (currentPage() == CsvFilePage)
            FNext->setEnabled(ready);
    });
    keepInStep(FManualText, FManualFolder);
    keepInStep(FQuickText, FQuickFolder);
    FAssociationDialog = [this](int rowId, const QString &title, const QString &path) {
        TImdbIdSelection_frm dialog(title, QString(), path, rowId, true, this);
        return dialog.exec() == QDialog::Accepted;
    };
    RestoreWindowPlacement(this, Bounds);
    showPage(FirstPage);
}

TImportWizard_frm::~TImportWizard_frm() = default;

QWidget *TImportWizard_frm::makeFirstPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *question = new QLabel(GetText(Txt::ImportFromWhere), page);
    QFont heading = question->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.2);
    question->setFont(heading);
    layout->addWidget(question);
    // The two ways in, each with a sentence on what it does, so the page reads as a choice.
    auto *scan = new QCommandLinkButton(GetText(Txt::ImportScanDirectories), GetText(Txt::ImportScanExplanation), page);
    scan->setObjectName(QStringLiteral("btnScanDirectories"));
    auto *text =
        new QCommandLinkButton(GetText(Txt::ImportFromTextFile), GetText(Txt::ImportTextFileExplanation), page);
    text->setObjectName(QStringLiteral("btnFromTextFile"));
    layout->addSpacing(6);
    auto *csv = new QCommandLinkButton(GetText(Txt::ImportFromCsv), GetText(Txt::ImportCsvExplanation), page);
    csv->setObjectName(QStringLiteral("btnFromCsvFile"));
    layout->addWidget(scan);
    layout->addWidget(text);
    layout->addWidget(csv);
    auto *catalogue =
        new QCommandLinkButton(GetText(Txt::ImportFromCatalogue), GetText(Txt::ImportCatalogueExplanation), page);
    catalogue->setObjectName(QStringLiteral("btnFromCatalogue"));
    layout->addWidget(catalogue);
    layout->addStretch();
    connect(scan, &QPushButton::clicked, this, [this] { showPage(FolderPage); });
    connect(text, &QPushButton::clicked, this, [this] { showPage(TextPage); });
    connect(csv, &QPushButton::clicked, this, [this] { showPage(CsvFilePage); });
    connect(catalogue, &QPushButton::clicked, this, [this] { showPage(CatalogueFilePage); });
    return page;
}

QWidget *TImportWizard_frm::makeTextPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(GetText(Txt::ImportTextFileLabel), page));
    auto *fileRow = new QHBoxLayout;
    FTextFile = new QLineEdit(page);
    auto *browse = new QPushButton(GetText(Txt::ImportBrowse), page);
    fileRow->addWidget(FTextFile, 1);
    fileRow->addWidget(browse);
    layout->addLayout(fileRow);
    FFieldLabel = new QLabel(page);
    FFields = new QListWidget(page);
    layout->addWidget(FFieldLabel);
    layout->addWidget(FFields, 1);
    auto *form = new QFormLayout;
    FTextMediaType = new QComboBox(page);
    form->addRow(GetText(Txt::ImportMediaType), FTextMediaType);
    layout->addLayout(form);
    FManualText = checkBox(Txt::ImportManualAssociation,
                           ReadSettingBool(QStringLiteral("Manual Association"), kImport, false), page);
    FQuickText = checkBox(Txt::ImportQuickAdd, ReadOptionBool(Option::UseQuickAdd), page);
    layout->addWidget(FManualText);
    layout->addWidget(FQuickText);
    connect(browse, &QPushButton::clicked, this, &TImportWizard_frm::BrowseFileClick);
    connect(FTextFile, &QLineEdit::editingFinished, this, &TImportWizard_frm::TextFileChange);
    connect(FFields, &QListWidget::currentRowChanged, this, [this](int row) { FNext->setEnabled(row >= 0); });
    return page;
}

QWidget *TImportWizard_frm::makeFolderPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(GetText(Txt::ImportFolderLabel), page));
    auto *folderRow = new QHBoxLayout;
    FFolder = new QLineEdit(ReadSettingString(QStringLiteral("Last Directory"), kImport), page);
    auto *browse = new QPushButton(GetText(Txt::ImportBrowse), page);
    folderRow->addWidget(FFolder, 1);
    folderRow->addWidget(browse);
    layout->addLayout(folderRow);
    layout->addWidget(new QLabel(GetText(Txt::ImportFileTypes), page));
    auto *typesRow = new QHBoxLayout;
    FExtensions = new QListWidget(page);
    auto *typeButtons = new QVBoxLayout;
    auto *add = new QPushButton(GetText(Txt::AddButton).remove(QLatin1Char('&')) + QStringLiteral("..."), page);
    auto *remove = new QPushButton(GetText(Txt::Remove), page);
    typeButtons->addWidget(add);
    typeButtons->addWidget(remove);
    typeButtons->addStretch();
    typesRow->addWidget(FExtensions, 1);
    typesRow->addLayout(typeButtons);
    layout->addLayout(typesRow, 1);
    auto *form = new QFormLayout;
    FFileMediaType = new QComboBox(page);
    form->addRow(GetText(Txt::ImportMediaType), FFileMediaType);
    layout->addLayout(form);
    FGrouped =
        checkBox(Txt::ImportMoviesGrouped, ReadSettingBool(QStringLiteral("Movies Grouped"), kImport, false), page);
    FUseTags =
        checkBox(Txt::ImportUseTagForTitle, ReadSettingBool(QStringLiteral("Use Tag for Title"), kImport, true), page);
    FManualFolder = checkBox(Txt::ImportManualAssociation, FManualText->isChecked(), page);
    FQuickFolder = checkBox(Txt::ImportQuickAdd, FQuickText->isChecked(), page);
    for (QCheckBox *box : {FGrouped, FUseTags, FManualFolder, FQuickFolder})
        layout->addWidget(box);
    connect(browse, &QPushButton::clicked, this, &TImportWizard_frm::BrowseFolderClick);
    connect(FFolder, &QLineEdit::textChanged, this, &TImportWizard_frm::FolderChange);
    connect(FFolder, &QLineEdit::editingFinished, this, [this] {
        if (!FFolder->text().isEmpty() && !FFolder->text().endsWith(QDir::separator()))
            FFolder->setText(FFolder->text() + QDir::separator());
    });
    connect(add, &QPushButton::clicked, this, &TImportWizard_frm::AddExtensionClick);
    connect(remove, &QPushButton::clicked, this, &TImportWizard_frm::RemoveExtensionClick);
    return page;
}

QWidget *TImportWizard_frm::makeReviewPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    FReviewHeading = new QLabel(GetText(Txt::ImportReviewHeading), page);
    layout->addWidget(FReviewHeading);
    FGrid = new QTableWidget(0, int(kReviewColumns.size()) + 1, page);
    FGrid->setObjectName(QStringLiteral("ImportReviewGrid"));
    QStringList captions;
    for (const Txt::Number caption : kReviewCaptions)
        captions << GetText(caption);
    captions.insert(kDescribedColumn, GetText(Txt::NfoColumn));
    FGrid->setHorizontalHeaderLabels(captions);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked);
    FGrid->verticalHeader()->hide();
    FGrid->horizontalHeader()->resizeSection(0, 260);
    layout->addWidget(FGrid, 1);
    FReviewButtons = new QWidget(page);
    auto *buttons = new QHBoxLayout(FReviewButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto *remove = new QPushButton(GetText(Txt::Remove), FReviewButtons);
    auto *clean = new QPushButton(GetText(Txt::ImportCleanTitles), FReviewButtons);
    auto *find = new QPushButton(GetText(Txt::ImportFindAndSelect), FReviewButtons);
    FTotal = new QLabel(FReviewButtons);
    buttons->addWidget(remove);
    buttons->addWidget(clean);
    buttons->addWidget(find);
    buttons->addStretch();
    buttons->addWidget(FTotal);
    layout->addWidget(FReviewButtons);
    FUseNfo = new QCheckBox(GetText(Txt::NfoUseDescriptions), page);
    FUseNfo->setObjectName(QStringLiteral("chkUseNfo"));
    FUseNfo->setChecked(ReadSettingBool(QStringLiteral("Use NFO Files"), kImport, true));
    FSkipExisting = new QCheckBox(page);
    FSkipExisting->setObjectName(QStringLiteral("chkSkipExisting"));
    FSkipExisting->setChecked(true);
    layout->addWidget(FUseNfo);
    layout->addWidget(FSkipExisting);
    connect(remove, &QPushButton::clicked, this, &TImportWizard_frm::RemoveRowsClick);
    connect(clean, &QPushButton::clicked, this, &TImportWizard_frm::CleanTitlesClick);
    connect(find, &QPushButton::clicked, this, &TImportWizard_frm::FindAndSelectClick);
    connect(FGrid, &QTableWidget::cellChanged, this, &TImportWizard_frm::titleEdited);
    return page;
}

QWidget *TImportWizard_frm::makeProgressPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QFormLayout(page);
    FQueued = new QLabel(page);
    FCurrent = new QLabel(page);
    FNextTitle = new QLabel(page);
    // The title being handled stands out.
    const bool infoColour = ReadOptionInteger(Option::Theme) == 2;
    FCurrent->setStyleSheet(infoColour ? QStringLiteral("font-weight: bold")
                                       : QStringLiteral("color: green; font-weight: bold"));
    layout->addRow(GetText(Txt::ImportQueued), FQueued);
    layout->addRow(GetText(Txt::ImportCurrentTitle), FCurrent);
    layout->addRow(GetText(Txt::ImportNextTitle), FNextTitle);
    return page;
}

void TImportWizard_frm::keepInStep(QCheckBox *a, QCheckBox *b)
{
    connect(a, &QCheckBox::toggled, b, &QCheckBox::setChecked);
    connect(b, &QCheckBox::toggled, a, &QCheckBox::setChecked);
}

void TImportWizard_frm::fillMediaTypes(QComboBox *box, const QString &stored, bool folderScan)
{
    box->clear();
    try {
        FbQuery query(database());
        query.setSql(QStringLiteral("select NAME from MEDIATYPE order by NAME"));
        query.open();
        while (query.next())
            box->addItem(query.value(0).toString());
    } catch (const FbError &e) {
        reportDatabaseError(e.message());
    }
    int index = box->findText(stored);
    if (index < 0)
        index = box->findText(DefaultImportMediaType(folderScan));
    box->setCurrentIndex(std::max(index, 0));
}

void TImportWizard_frm::showPage(Page page)
{
    FPages->setCurrentIndex(page);
    FBack->setVisible(page == TextPage || page == FolderPage || page == CsvFilePage || page == CatalogueFilePage);
    // The catalogue page imports with a button of its own.
    FNext->setVisible(page != FirstPage && page != ProgressPage && page != CatalogueFilePage);
    if (page == TextPage) {
        fillMediaTypes(FTextMediaType, ReadSettingString(QStringLiteral("Text MediaType"), kImport), false);
        TextFileChange();
    } else if (page == FolderPage) {
        FExtensions->clear();
        try {
            FExtensions->addItems(VideoFileTypes(database()));
        } catch (const FbError &e) {
            reportDatabaseError(e.message());
        }
        fillMediaTypes(FFileMediaType, ReadSettingString(QStringLiteral("File MediaType"), kImport), true);
        FolderChange();
    } else if (page == ReviewPage) {
        FNext->setEnabled(true);
    } else if (page == CsvFilePage) {
        FCsvPage->enter();
    }
}

TImportWizard_frm::Page TImportWizard_frm::currentPage() const
{
    return Page(FPages->currentIndex());
}

void TImportWizard_frm::BackClick()
{
    showPage(FirstPage);
}

void TImportWizard_frm::NextClick()
{
    FNext->setEnabled(false);
    switch (currentPage()) {
    case TextPage:
        importTextFile();
        break;
    case FolderPage:
        scanFolder();
        break;
    case ReviewPage:
        runImport();
        return;
    case CsvFilePage:
        if (!importCsvFile())
            FNext->setEnabled(FCsvPage->isReady());
        break;
    default:
        break;
    }
}

void TImportWizard_frm::BrowseFileClick()
{
    const QString file = QFileDialog::getOpenFileName(this, GetText(Txt::ImportSelectFile), FTextFile->text(),
                                                      GetText(Txt::TextFileFilter) + QStringLiteral(" (*.txt);;") +
                                                          GetText(Txt::CsvFileFilter) + QStringLiteral(" (*.csv);;") +
                                                          GetText(Txt::AllFilesFilter) + QStringLiteral(" (*)"));
    if (file.isEmpty())
        return;
    FTextFile->setText(QDir::toNativeSeparators(file));
    TextFileChange();
}

void TImportWizard_frm::TextFileChange()
{
    FTextLines.clear();
    FFields->clear();
    FFieldLabel->hide();
    FFields->hide();
    FNext->setEnabled(false);
    const QString path = FTextFile->text().trimmed();
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        userInterface().showMessage(MessageKind::Error, GetText(Txt::ImportFileMissing), MessageButtons::Ok);
        return;
    }
    QString error;
    if (!ReadTitleLines(path, &FTextLines, &error)) {
        userInterface().showMessage(MessageKind::Error, GetText(Txt::ImportNotReadable) + QStringLiteral("\n") + error,
                                    MessageButtons::Ok);
        return;
    }
    const QStringList fields = FieldChoices(FTextLines.value(0));
    if (fields.isEmpty()) {
        FNext->setEnabled(true);
        return;
    }
    FFields->addItems(fields);
    FFieldLabel->setText(GetText(Txt::ImportTitleField) + QLatin1Char(':'));
    FFieldLabel->show();
    FFields->show();
}

void TImportWizard_frm::importTextFile()
{
    const int field = FFields->count() > 0 ? FFields->currentRow() : -1;
    FoundFiles.reset();
    FCsvOwnData = nullptr;
    FScanGrouped = false;
    FDescribed.clear();
    ShowWait(GetText(Txt::PleaseWait), int(FTextLines.size()));
    const StagingResult result = StageTitleLines(database(), FTextLines, field,
                                                 [](int position, int, const QString &) { SetWaitProgress(position); });
    HideWait();
    if (!result.error.isEmpty())
        reportDatabaseError(result.error);
    showPage(ReviewPage);
    loadReview();
}

bool TImportWizard_frm::importCsvFile()
{
    const CsvTable &table = FCsvPage->table();
    if (!table.ragged.isEmpty() &&
        userInterface().showMessage(MessageKind::Confirmation,
                                    GetTextWithArg(Txt::CsvRaggedRows, CsvRaggedLines(table.ragged)) +
                                        QLatin1Char('\n') + GetText(Txt::CsvSkipRagged),
                                    MessageButtons::YesNo) != MessageAnswer::Yes)
        return false;
    const QList<CsvEntry> entries = FCsvPage->entriesToImport();
    if (entries.isEmpty()) {
        userInterface().showMessage(MessageKind::Information, GetText(Txt::CsvNothingToImport), MessageButtons::Ok);
        return false;
    }
    FCsvPage->rememberChoices();
    ShowWait(GetText(Txt::CsvStoring), int(entries.size()));
    const CsvStoringResult stored =
        StoreCsvRowsWithIds(database(), entries, FCsvPage->mediaTypeName(), [](int position, int, const QString &) {
            SetWaitProgress(position);
            return true;
        });
    HideWait();
    if (!stored.error.isEmpty()) {
        ShowErrorBox(stored.problem.isEmpty() ? GetText(Txt::ImportFailed)
                                              : GetText(Txt::ImportFailed) + QLatin1Char(' ') + stored.problem,
                     GetText(Txt::ErrorProblem), stored.error);
        return false;
    }
    if (stored.stopped) {
        reject();
        return true;
    }
    if (FCsvPage->completeNewEntries() && !stored.movieIds.isEmpty() && !completeCsvEntries(stored.movieIds)) {
        reject();
        return true;
    }
    const CsvStaging staged = StageCsvRowsWithoutIds(database(), entries);
    if (!staged.staging.error.isEmpty()) {
        reportDatabaseError(staged.staging.error);
        return false;
    }
    if (staged.staged.isEmpty()) {
        userInterface().showMessage(MessageKind::Information,
                                    GetTextWithArg(Txt::CsvStoredCount, QString::number(stored.movieIds.size())),
                                    MessageButtons::Ok);
        accept();
        return true;
    }
    FoundFiles.reset();
    FScanGrouped = false;
    FCsvOwnData = CsvOwnDataWriter(staged);
    showPage(ReviewPage);
    loadReview();
    return true;
}

bool TImportWizard_frm::completeCsvEntries(const QList<double> &movieIds)
{
    QList<AutoUpdateTarget> targets;
    try {
        for (const double movieId : movieIds)
            targets += AutoUpdateTargetsOf(database(), movieId);
    } catch (const FbError &e) {
        reportDatabaseError(e.message());
        return false;
    }
    TMovieCompletion worker(database());
    bool stopped = false;
    {
        TMovieDownload_frm view(this);
        view.setWindowModality(Qt::ApplicationModal);
        stopped = UpdateMovieInfo(worker, targets, view).stopped;
    }
    // The entries stand whether or not their completion worked; the user hears of the failures.
    if (worker.ErrorCounter > 0)
        userInterface().showMessage(MessageKind::Information, GetText(Txt::SomeMoviesNotUpdated), MessageButtons::Ok);
    return !stopped;
}

void TImportWizard_frm::BrowseFolderClick()
{
    const QString folder = QFileDialog::getExistingDirectory(this, GetText(Txt::SelectAFolder), FFolder->text());
    if (!folder.isEmpty())
        FFolder->setText(QDir::toNativeSeparators(folder) + QDir::separator());
}

void TImportWizard_frm::FolderChange()
{
    FNext->setEnabled(!FFolder->text().trimmed().isEmpty() && QFileInfo(FFolder->text().trimmed()).isDir());
}

void TImportWizard_frm::AddExtensionClick()
{
    bool ok = false;
    const QString input =
        QInputDialog::getText(this, GetText(Txt::AddFileTypeCaption),
                              GetText(Txt::FileExtensionPrompt) + QLatin1Char(':'), QLineEdit::Normal, QString(), &ok);
    if (ok)
        addExtension(input);
}

void TImportWizard_frm::addExtension(const QString &input)
{
    try {
        const QString name = AddVideoFileType(database(), input);
        if (!name.isEmpty())
            FExtensions->addItem(name);
    } catch (const FbError &e) {
        reportDatabaseError(e.message());
    }
}

void TImportWizard_frm::RemoveExtensionClick()
{
    const QListWidgetItem *item = FExtensions->currentItem();
    if (!item)
        return;
    try {
        RemoveVideoFileType(database(), item->text());
        delete FExtensions->takeItem(FExtensions->row(item));
    } catch (const FbError &e) {
        reportDatabaseError(e.message());
    }
}

void TImportWizard_frm::scanFolder()
{
    QStringList extensions;
    for (int i = 0; i < FExtensions->count(); ++i)
        extensions << FExtensions->item(i)->text();
    FScanGrouped = FGrouped->isChecked();
    ShowWait(GetText(Txt::ScanningVideoFiles));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MediaInfoReader reader;
    FoundFiles = std::make_unique<QStringList>();
    FCsvOwnData = nullptr;
    QStringList skipped;
    try {
        const FolderScan scan = ScanVideoFiles(FFolder->text().trimmed(), extensions, KnownMovieFiles(database()));
        *FoundFiles = scan.found;
        skipped = scan.skipped;
        if (FoundFiles->size() >= 101)
            ShowWait(GetText(Txt::ScanningVideoFiles), int(FoundFiles->size()) - 1);
        ScanStagingOptions options;
        options.grouped = FScanGrouped;
        options.useTagForTitle = FUseTags->isChecked();
        const StagingResult result =
            StageFoundFiles(database(), *FoundFiles, options, &reader,
                            [](int position, int, const QString &) { SetWaitProgress(position); });
        skipped += result.skipped;
        FDescribed = QSet<QString>(result.described.cbegin(), result.described.cend());
        if (!result.error.isEmpty())
            reportDatabaseError(result.error);
    } catch (const FbError &e) {
        reportDatabaseError(e.message());
    }
    QApplication::restoreOverrideCursor();
    HideWait();
    showPage(ReviewPage);
    loadReview();
    reportSkipped(skipped);
}

void TImportWizard_frm::reportSkipped(const QStringList &skipped)
{
    if (skipped.isEmpty())
        return;
    constexpr int kShown = 20;
    QStringList lines = skipped.mid(0, kShown);
    if (skipped.size() > kShown)
        lines << QStringLiteral("...");
    userInterface().showMessage(MessageKind::Warning,
                                GetTextWithArg(Txt::ImportSkipped, QString::number(skipped.size())) +
                                    QLatin1Char('\n') + lines.join(QLatin1Char('\n')),
                                MessageButtons::Ok);
}

void TImportWizard_frm::reportDatabaseError(const QString &detail)
{
    ShowErrorBox(GetText(Txt::ErrorHeading), GetText(Txt::ErrorProblem), detail);
}

void TImportWizard_frm::loadReview()
{
    FLoadingGrid = true;
    const int keptRow = FGrid->currentRow();
    FGrid->setRowCount(0);
    try {
        FbQuery query(database());
        query.setSql(ReviewQuerySql(FScanGrouped));
        query.open();
        int row = 0;
        while (query.next()) {
            FGrid->insertRow(row);
            for (int column = 0; column < kReviewColumns.size(); ++column) {
                auto *item = new QTableWidgetItem(query.value(kReviewColumns.at(column)).toString());
                if (column > 0)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                FGrid->setItem(row, gridColumn(column), item);
            }
            const bool described = FDescribed.contains(query.value(QStringLiteral("FILEPATH")).toString());
            auto *mark = new QTableWidgetItem(described ? QStringLiteral("\u2713 .nfo") : QString());
            mark->setFlags(mark->flags() & ~Qt::ItemIsEditable);
            FGrid->setItem(row, kDescribedColumn, mark);
            FGrid->item(row, 0)->setData(kIdRole, query.value(QStringLiteral("IMPORT_MOVIE_ID")).toInt());
            FGrid->item(row, 0)->setData(kParentRole, query.value(QStringLiteral("PARENT_ID")).toInt());
            ++row;
        }
    } catch (const FbError &e) {
        reportDatabaseError(e.message());
    }
    // A text list has no files: their columns stay out of the way.
    for (int column = 1; column < FGrid->columnCount(); ++column)
        FGrid->setColumnHidden(column, !FoundFiles);
    FGrid->resizeColumnsToContents();
    FGrid->setColumnWidth(0, std::max(FGrid->columnWidth(0), 260));
    const int rows = FGrid->rowCount();
    if (rows > 0 && keptRow >= 0)
        FGrid->setCurrentCell(std::min(keptRow, rows - 1), 0);
    const bool empty = rows == 0;
    FGrid->setVisible(!empty);
    FReviewButtons->setVisible(!empty);
    FNext->setVisible(!empty);
    FNext->setEnabled(!empty);
    FReviewHeading->setText(empty ? GetText(Txt::NoTitlesToImport) : GetText(Txt::ImportReviewHeading));
    FTotal->setText(GetTextWithArg(Txt::ImportTitleCount, QString::number(rows)));
    showDescribedAndExisting();
    FLoadingGrid = false;
}

void TImportWizard_frm::showDescribedAndExisting()
{
    int described = 0;
    for (int row = 0; row < FGrid->rowCount(); ++row)
        described += FGrid->item(row, kDescribedColumn)->text().isEmpty() ? 0 : 1;
    FUseNfo->setVisible(described > 0);
    FUseNfo->setText(GetTextWithArg(Txt::NfoDescribedRows, QString::number(described)) + QLatin1Char(' ') +
                     GetText(Txt::NfoUseDescriptions));
    FExistingGroups.clear();
    QStringList titles;
    try {
        for (const StagedRowAlreadyThere &match : StagedRowsAlreadyThere(database())) {
            FExistingGroups << match.parentId;
            titles << match.title;
        }
    } catch (const FbError &e) {
        reportDatabaseError(e.message());
    }
    FSkipExisting->setVisible(!FExistingGroups.isEmpty());
    FSkipExisting->setText(GetTextWithArg(Txt::SkipExistingEntries, QString::number(FExistingGroups.size())));
    FSkipExisting->setToolTip(titles.join(QLatin1Char('\n')));
}

void TImportWizard_frm::titleEdited(int row, int column)
{
    if (FLoadingGrid || column != 0)
        return;
    const QTableWidgetItem *item = FGrid->item(row, 0);
    try {
        SetStagedTitle(database(), item->data(kIdRole).toInt(), item->text());
    } catch (const FbError &e) {
        reportDatabaseError(e.message());
    }
}

void TImportWizard_frm::RemoveRowsClick()
{
    QList<int> groups;
    for (const QModelIndex &index : FGrid->selectionModel()->selectedRows())
        groups << FGrid->item(index.row(), 0)->data(kParentRole).toInt();
    try {
        RemoveStagedGroups(database(), groups);
    } catch (const FbError &e) {
        reportDatabaseError(e.message());
    }
    loadReview();
}

void TImportWizard_frm::CleanTitlesClick()
{
    if (!ShowTitleCleaning(this))
        return;
    try {
        CleanStagedTitles(database());
    } catch (const FbError &e) {
        reportDatabaseError(e.message());
    }
    loadReview();
}

void TImportWizard_frm::FindAndSelectClick()
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, GetText(Txt::FindAndSelect), GetText(Txt::TextToFind) + QLatin1Char(':'),
                              QLineEdit::Normal, QStringLiteral("sample"), &ok);
    if (ok)
        selectRowsContaining(text);
}

void TImportWizard_frm::selectRowsContaining(const QString &text)
{
    if (text.isEmpty() || FGrid->rowCount() == 0)
        return;
    FGrid->clearSelection();
    for (int row = 0; row < FGrid->rowCount(); ++row) {
        if (FGrid->item(row, 0)->text().contains(text, Qt::CaseInsensitive))
            FGrid->selectionModel()->select(FGrid->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void TImportWizard_frm::runImport()
{
    const bool folderScan = FoundFiles != nullptr;
    const bool fromCsv = FCsvOwnData != nullptr;
    const QString mediaType = fromCsv      ? FCsvPage->mediaTypeName()
                              : folderScan ? FFileMediaType->currentText()
                                           : FTextMediaType->currentText();
    if (!fromCsv)
        WriteSettingString(folderScan ? QStringLiteral("File MediaType") : QStringLiteral("Text MediaType"), kImport,
                           mediaType);
    FPages->setCurrentIndex(ProgressPage);
    FNext->hide();
    FBack->hide();
    FQueued->setText(QString::number(FGrid->rowCount()));
    FCurrent->setText(FGrid->rowCount() > 0 ? FGrid->item(0, 0)->text() : QString());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AssociationHooks hooks;
    hooks.search = [this](const QString &title) { return SearchStagedTitle(*FRobot, title); };
    hooks.associate = [this](int rowId, const QString &title, const QString &path) {
        QApplication::restoreOverrideCursor();
        const bool chosen = FAssociationDialog && FAssociationDialog(rowId, title, path);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return chosen;
    };
    const bool fromNfo = folderScan && FUseNfo->isChecked();
    if (fromNfo)
        hooks.describedFile = IsDescribedFile;
    hooks.showRow = [this](int remaining, const QString &title, const QString &next) {
        FQueued->setText(QString::number(remaining));
        FCurrent->setText(title);
        FNextTitle->setText(next.isEmpty() ? GetText(Txt::NoneEntry) : next);
    };
    QString error;
    QString problem;
    try {
        if (FSkipExisting->isChecked() && !FExistingGroups.isEmpty())
            RemoveStagedGroups(database(), FExistingGroups);
        // A stop during the association ends the import: the rows stay staged for another run.
        if (AssociateStagedRows(database(), FManualText->isChecked(), hooks).stopped) {
            QApplication::restoreOverrideCursor();
            reject();
            return;
        }
        StoringOptions options;
        options.mediaTypeName = mediaType;
        options.download = FQuickText->isChecked() ? ImportDownload::Quick : ImportDownload::Full;
        options.ownData = FCsvOwnData;
        options.fromNfo = fromNfo;
        TMovieDownload_frm view(this);
        const StoringResult stored = StoreStagedRows(database(), options, view);
        error = stored.error;
        problem = stored.problem;
    } catch (const FbError &e) {
        error = e.message();
    }
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty())
        ShowErrorBox(problem.isEmpty() ? GetText(Txt::ImportFailed)
                                       : GetText(Txt::ImportFailed) + QLatin1Char(' ') + problem,
                     GetText(Txt::ErrorProblem), error);
    accept();
}

void TImportWizard_frm::done(int result)
{
    // Whatever way the wizard closes, what it left uncommitted is undone; closing goes on when the
    // engine refuses, as what was not committed is gone either way.
    EndDialogChange(database(), false);
    WriteSettingString(QStringLiteral("Last Directory"), kImport, FFolder->text());
    WriteSettingBool(QStringLiteral("Movies Grouped"), kImport, FGrouped->isChecked());
    WriteSettingBool(QStringLiteral("Manual Association"), kImport, FManualText->isChecked());
    WriteSettingBool(QStringLiteral("Use Tag for Title"), kImport, FUseTags->isChecked());
    WriteSettingBool(QStringLiteral("Use NFO Files"), kImport, FUseNfo->isChecked());
    WriteOptionBool(Option::UseQuickAdd, FQuickText->isChecked());
    StoreWindowPlacement(this, Bounds);
    QDialog::done(result);
}

bool ShowImportWizard(QWidget *parent, TImportWizard_frm::Page page)
{
    // Another catalogue's file is stored as it stands: how much to download means nothing to it.
    if (page != TImportWizard_frm::CatalogueFilePage)
        AskDownloadMethodOnce(parent);
    TImportWizard_frm wizard(parent);
    wizard.showPage(page);
    return wizard.exec() == QDialog::Accepted;
}
