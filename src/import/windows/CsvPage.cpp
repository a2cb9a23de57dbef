#include "import/windows/CsvPage.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "import/ImportRun.h"

#include "online/TmdbSource.h"
#include <QSignalBlocker>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kImport = QStringLiteral("Import");
const QString kMediaTypeSetting = QStringLiteral("CSV MediaType");
// Rows shown under the column boxes: enough to recognise what a column holds.
constexpr int kPreviewRows = 20;

void reportDatabaseError(const QString &detail)
{
    ShowErrorBox(GetText(Txt::ErrorHeading), GetText(Txt::ErrorProblem), detail);
}

} // namespace

TCsvPage::TCsvPage(FbConnection &db, QWidget *parent)
    : QWidget(parent)
    , FDb(db)
{
    setObjectName(QStringLiteral("CsvPage"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(GetText(Txt::CsvFileLabel), this));
    auto *fileRow = new QHBoxLayout;
    FFile = new QLineEdit(this);
    FFile->setObjectName(QStringLiteral("CsvFile"));
    auto *browse = new QPushButton(GetText(Txt::ImportBrowse), this);
    fileRow->addWidget(FFile, 1);
    fileRow->addWidget(browse);
    layout->addLayout(fileRow);
    layout->addWidget(new QLabel(GetText(Txt::CsvPreviewLabel), this));
    FPreview = new QTableWidget(this);
    FPreview->setObjectName(QStringLiteral("CsvPreview"));
    FPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FPreview->setSelectionMode(QAbstractItemView::NoSelection);
    FPreview->verticalHeader()->hide();
    // The boxes and a few rows must show in the wizard's smallest size.
    FPreview->setMinimumHeight(170);
    layout->addWidget(FPreview, 1);
    FStars = new QCheckBox(GetText(Txt::CsvOwnRatingStars), this);
    layout->addWidget(FStars);
    auto *form = new QFormLayout;
    FMediaType = new QComboBox(this);
    form->addRow(GetText(Txt::ImportMediaType), FMediaType);
    layout->addLayout(form);
    FSummary = new QLabel(this);
    FSummary->setWordWrap(true);
    layout->addWidget(FSummary);
    FExistingLabel = new QLabel(this);
    layout->addWidget(FExistingLabel);
    FExisting = new QListWidget(this);
    FExisting->setObjectName(QStringLiteral("CsvExisting"));
    FExisting->setMaximumHeight(64);
    layout->addWidget(FExisting);
    FSkipExisting = new QCheckBox(GetText(Txt::CsvSkipExisting), this);
    // What is there already is rarely meant to be there twice.
    FSkipExisting->setChecked(true);
    layout->addWidget(FSkipExisting);
    FComplete = new QCheckBox(this);
    layout->addWidget(FComplete);
    connect(browse, &QPushButton::clicked, this, &TCsvPage::BrowseClick);
    connect(FFile, &QLineEdit::editingFinished, this, &TCsvPage::FileChange);
    connect(FStars, &QCheckBox::toggled, this, &TCsvPage::refreshSummary);
    FExistingLabel->hide();
    FExisting->hide();
    FSkipExisting->hide();
}

void TCsvPage::enter()
{
    FComplete->setText(GetText(TmdbIsChosenSource() ? Txt::CsvCompleteFromTmdb : Txt::CsvCompleteFromImdb));
    const QString kept = FMediaType->currentText();
    FMediaType->clear();
    try {
        FbQuery query(FDb);
        query.setSql(QStringLiteral("select NAME from MEDIATYPE order by NAME"));
        query.open();
        while (query.next())
            FMediaType->addItem(query.value(0).toString());
    } catch (const FbError &e) {
        reportDatabaseError(e.message());
    }
    int index = FMediaType->findText(kept.isEmpty() ? ReadSettingString(kMediaTypeSetting, kImport) : kept);
    if (index < 0)
        index = FMediaType->findText(DefaultImportMediaType(false));
    FMediaType->setCurrentIndex(std::max(index, 0));
    emit readyChanged(isReady());
}

void TCsvPage::BrowseClick()
{
    const QString file =
        QFileDialog::getOpenFileName(this, GetText(Txt::ImportSelectFile), FFile->text(),
                                     GetText(Txt::CsvFileFilter2) + QStringLiteral(" (*.csv *.tsv *.txt);;") +
                                         GetText(Txt::AllFilesFilter) + QStringLiteral(" (*)"));
    if (file.isEmpty())
        return;
    FFile->setText(QDir::toNativeSeparators(file));
    FileChange();
}

void TCsvPage::FileChange()
{
    const QString path = FFile->text().trimmed();
    if (path == FLoadedPath)
        return;
    loadFile(path);
}

bool TCsvPage::loadFile(const QString &path)
{
    FLoadedPath = path;
    FTable = CsvTable();
    FPreview->clear();
    FPreview->setRowCount(0);
    FPreview->setColumnCount(0);
    FEntries.clear();
    FExistingRows.clear();
    if (path.isEmpty()) {
        refreshSummary();
        return false;
    }
    if (!QFileInfo(path).isFile()) {
        userInterface().showMessage(MessageKind::Error, GetText(Txt::ImportFileMissing), MessageButtons::Ok);
        refreshSummary();
        return false;
    }
    const CsvReadResult read = ReadCsvFile(path);
    if (!read.ok()) {
        userInterface().showMessage(MessageKind::Error, CsvProblemText(read), MessageButtons::Ok);
        refreshSummary();
        return false;
    }
    FTable = read.table;
    fillPreview(OfferedCsvMapping(FTable));
    refreshSummary();
    return true;
}

void TCsvPage::fillPreview(const CsvMapping &mapping)
{
    const int columns = int(FTable.header.size());
    const int rows = int(std::min<qsizetype>(FTable.rows.size(), kPreviewRows));
    FPreview->setColumnCount(columns);
    FPreview->setRowCount(rows + 1);
    FPreview->setHorizontalHeaderLabels(FTable.header);
    for (int c = 0; c < columns; ++c) {
        auto *box = new QComboBox(FPreview);
        box->setObjectName(QStringLiteral("CsvColumn%1").arg(c + 1));
        for (const CsvField field : CsvFields())
            box->addItem(CsvFieldCaption(field), int(field));
        box->setCurrentIndex(int(CsvFields().indexOf(mapping.columns.value(c, CsvField::Ignore))));
        connect(box, &QComboBox::currentIndexChanged, this, &TCsvPage::refreshSummary);
        FPreview->setCellWidget(0, c, box);
        for (int r = 0; r < rows; ++r)
            FPreview->setItem(r + 1, c, new QTableWidgetItem(FTable.rows.at(r).value(c)));
    }
    FPreview->resizeColumnsToContents();
    for (int c = 0; c < columns; ++c)
        FPreview->setColumnWidth(c, std::clamp(FPreview->columnWidth(c), 110, 260));
    const QSignalBlocker quiet(FStars);
    FStars->setChecked(mapping.ownRatingScale == RatingScale::FiveStars);
}

QComboBox *TCsvPage::columnBox(int column) const
{
    return qobject_cast<QComboBox *>(FPreview->cellWidget(0, column));
}

CsvMapping TCsvPage::mapping() const
{
    CsvMapping mapping;
    for (int c = 0; c < FPreview->columnCount(); ++c) {
        const QComboBox *box = columnBox(c);
        mapping.columns << (box ? CsvField(box->currentData().toInt()) : CsvField::Ignore);
    }
    mapping.ownRatingScale = FStars->isChecked() ? RatingScale::FiveStars : RatingScale::OneToTen;
    return mapping;
}

void TCsvPage::refreshSummary()
{
    FEntries = FTable.header.isEmpty() ? QList<CsvEntry>() : CsvEntries(FTable, mapping());
    FExistingRows.clear();
    try {
        if (!FEntries.isEmpty())
            FExistingRows = ExistingCsvRows(FDb, FEntries);
    } catch (const FbError &e) {
        reportDatabaseError(e.message());
    }
    int withIds = 0;
    for (const CsvEntry &entry : std::as_const(FEntries))
        withIds += entry.hasId() ? 1 : 0;
    QStringList summary;
    if (!FTable.header.isEmpty()) {
        summary << GetTextWithArg(Txt::CsvRowCount, QString::number(FEntries.size()))
                << GetTextWithArg(Txt::CsvRowsWithId, QString::number(withIds));
        if (!FTable.ragged.isEmpty())
            summary << GetTextWithArg(Txt::CsvRaggedRows, CsvRaggedLines(FTable.ragged));
        if (!mapping().identifiesMovies())
            summary << GetText(Txt::CsvNoTitleMapped);
    }
    FSummary->setText(summary.join(QLatin1Char('\n')));
    FExisting->clear();
    for (const CsvExistingRow &row : std::as_const(FExistingRows)) {
        const CsvEntry &entry = FEntries.at(row.entry);
        FExisting->addItem(entry.year.isEmpty() ? entry.shownTitle()
                                                : QStringLiteral("%1 (%2)").arg(entry.shownTitle(), entry.year));
    }
    const bool anyExisting = !FExistingRows.isEmpty();
    FExistingLabel->setText(GetTextWithArg(Txt::CsvExistingCount, QString::number(FExistingRows.size())));
    FExistingLabel->setVisible(anyExisting);
    FExisting->setVisible(anyExisting);
    FSkipExisting->setVisible(anyExisting);
    emit readyChanged(isReady());
}

QList<CsvEntry> TCsvPage::entriesToImport() const
{
    return FSkipExisting->isChecked() ? WithoutRows(FEntries, FExistingRows) : FEntries;
}

bool TCsvPage::isReady() const
{
    return !FTable.header.isEmpty() && !FEntries.isEmpty() && mapping().identifiesMovies();
}

QString TCsvPage::mediaTypeName() const
{
    return FMediaType->currentText();
}

bool TCsvPage::completeNewEntries() const
{
    return FComplete->isChecked();
}

void TCsvPage::rememberChoices() const
{
    WriteSettingString(kMediaTypeSetting, kImport, mediaTypeName());
    RememberCsvMapping(FTable.header, mapping());
}
