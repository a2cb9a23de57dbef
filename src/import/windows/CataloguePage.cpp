#include "import/windows/CataloguePage.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/FbError.h"
#include "database/UnitOfWork.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TCataloguePage::TCataloguePage(FbConnection &db, QWidget *parent)
    : QWidget(parent)
    , FDb(db)
{
    setObjectName(QStringLiteral("CataloguePage"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(GetText(Txt::CatalogueFileLabel), this));
    auto *fileRow = new QHBoxLayout;
    FFile = new QLineEdit(this);
    auto *browse = new QPushButton(GetText(Txt::ImportBrowse), this);
    fileRow->addWidget(FFile, 1);
    fileRow->addWidget(browse);
    layout->addLayout(fileRow);
    FCount = new QLabel(this);
    QFont bold = FCount->font();
    bold.setBold(true);
    FCount->setFont(bold);
    layout->addWidget(FCount);
    FExistingLabel = new QLabel(this);
    FExisting = new QListWidget(this);
    FExisting->setSelectionMode(QAbstractItemView::NoSelection);
    FSkip = new QCheckBox(GetText(Txt::CatalogueSkipExisting), this);
    FSkip->setChecked(true);
    layout->addWidget(FExistingLabel);
    layout->addWidget(FExisting, 1);
    layout->addWidget(FSkip);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    FImport = new QPushButton(GetText(Txt::CatalogueImportButton), this);
    buttons->addStretch();
    buttons->addWidget(FImport);
    layout->addLayout(buttons);
    connect(browse, &QPushButton::clicked, this, &TCataloguePage::BrowseClick);
    connect(FFile, &QLineEdit::editingFinished, this, &TCataloguePage::FileChange);
    connect(FImport, &QPushButton::clicked, this, &TCataloguePage::ImportClick);
    clearFile();
}

void TCataloguePage::clearFile()
{
    FInCollection.clear();
    FReadPath.clear();
    FCount->clear();
    FExistingLabel->hide();
    FExisting->clear();
    FExisting->hide();
    FSkip->hide();
    FImport->setEnabled(false);
}

void TCataloguePage::BrowseClick()
{
    const QString file =
        QFileDialog::getOpenFileName(this, GetText(Txt::ImportSelectFile), FFile->text(),
                                     GetText(Txt::CatalogueFileFilter) + QStringLiteral(" (*.tc *.xml);;") +
                                         GetText(Txt::AllFilesFilter) + QStringLiteral(" (*)"));
    if (file.isEmpty())
        return;
    FFile->setText(QDir::toNativeSeparators(file));
    FileChange();
}

void TCataloguePage::FileChange()
{
    const QString path = FFile->text().trimmed();
    // Leaving the field again reads nothing anew.
    if (!path.isEmpty() && path == FReadPath)
        return;
    clearFile();
    if (path.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = FCatalogue.open(path);
    QApplication::restoreOverrideCursor();
    if (!read) {
        ShowErrorBox(FCatalogue.failure().message(), QString(), FCatalogue.failure().detail);
        return;
    }
    FReadPath = path;
    const TellicoCatalogue &catalogue = FCatalogue.catalogue();
    FCount->setText(GetTextWithArg(Txt::CatalogueEntryCount, QString::number(catalogue.entries.size())));
    try {
        FInCollection = TellicoEntriesInCollection(FDb, catalogue);
    } catch (const FbError &e) {
        ShowErrorBox(GetText(Txt::ErrorHeading), GetText(Txt::ErrorProblem), e.message());
    }
    QList<int> positions = FInCollection.keys();
    std::sort(positions.begin(), positions.end());
    for (const int position : std::as_const(positions)) {
        const TellicoMappedEntry entry = MapTellicoEntry(catalogue, catalogue.entries.at(position));
        FExisting->addItem(entry.movie.Year.isEmpty()
                               ? entry.movie.Title
                               : QStringLiteral("%1 (%2)").arg(entry.movie.Title, entry.movie.Year));
    }
    const bool some = !positions.isEmpty();
    FExistingLabel->setText(GetTextWithArg(Txt::CatalogueExistingCount, QString::number(positions.size())));
    FExistingLabel->setVisible(some);
    FExisting->setVisible(some);
    FSkip->setVisible(some);
    FImport->setEnabled(true);
}

void TCataloguePage::ImportClick()
{
    FileChange();
    if (FReadPath.isEmpty())
        return;
    const TellicoCatalogue &catalogue = FCatalogue.catalogue();
    TellicoImportOptions options;
    if (FSkip->isChecked()) {
        const QList<int> positions = FInCollection.keys();
        options.skip = QSet<int>(positions.cbegin(), positions.cend());
    }
    options.progress = [](int position, int, const QString &) { SetWaitProgress(position); };
    FImport->setEnabled(false);
    emit running(true);
    ShowWait(GetText(Txt::PleaseWait), int(catalogue.entries.size()));
    const TellicoImportResult result = ImportTellicoCatalogue(FDb, FCatalogue, options);
    HideWait();
    emit running(false);
    QStringList lines{
        GetTextWithArgs(Txt::CatalogueStored, {QString::number(result.storedTitles.size()),
                                               QString::number(result.skipped), QString::number(result.loans)})};
    if (!result.withoutCover.isEmpty())
        lines << GetTextWithArg(Txt::CatalogueWithoutCover, result.withoutCover.join(QStringLiteral(", ")));
    if (result.stopped)
        lines << GetTextWithArg(Txt::CatalogueStopped, QString::number(result.storedTitles.size()));
    FSummary = lines.join(QLatin1Char('\n'));
    if (!result.error.isEmpty()) {
        const QString problem = result.problem.isEmpty()
                                    ? GetText(Txt::ImportFailed)
                                    : GetText(Txt::ImportFailed) + QLatin1Char(' ') + result.problem;
        ShowErrorBox(problem, FSummary, result.failedTitle + QStringLiteral(": ") + result.error);
    } else {
        userInterface().showMessage(result.stopped ? MessageKind::Warning : MessageKind::Information, FSummary,
                                    MessageButtons::Ok);
    }
    // A second run of the same file asks the collection anew.
    FReadPath.clear();
    emit imported();
}
