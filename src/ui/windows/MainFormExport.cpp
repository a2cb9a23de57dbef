#include "ui/windows/MainForm.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "loans/windows/WantList.h"
#include "loans/windows/lend.h"
#include "online/IMDBConstantsUnit.h"
#include "reports/windows/NfoExportDialog.h"
#include "ui/DatabaseChoice.h"
#include "ui/GridExport.h"
#include "ui/MobileExport.h"
#include "ui/windows/CommandMenus.h"
#include "views/RandomSelection.h"
#include "views/ViewDatasets.h"
#include "views/ViewFields.h"
#include "views/windows/RandomSelection.h"
#include "views/windows/Statistics.h"
#include "views/windows/ViewManager.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTableView>

namespace {

const QString ExportSection = QStringLiteral("Export");
const QString LastFolderValue = QStringLiteral("LastFolder");
// Both models of the grids name the field of a column under this role.
constexpr int FieldNameRole = Qt::UserRole + 1;

bool isPictureColumn(const QAbstractItemModel *model, int column)
{
    const QString field = model->headerData(column, Qt::Horizontal, FieldNameRole).toString();
    return !field.isEmpty() && FieldDrawingOf(field) == FieldDrawing::Image;
}

// The columns a list shows, in the order shown, with their captions; pictures have no text to export.
QList<ModelExportRows::Column> tableColumns(const QTableView *table)
{
    QList<ModelExportRows::Column> columns;
    const QHeaderView *header = table->horizontalHeader();
    const QAbstractItemModel *model = table->model();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical) || isPictureColumn(model, logical))
            continue;
        columns.append({logical, model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString()});
    }
    return columns;
}

// The thumbnail and card layouts show fields one a line: their visible fields are the columns.
QList<ModelExportRows::Column> fieldColumns(const QAbstractItemModel *model, const QStringList &fields)
{
    QList<ModelExportRows::Column> columns;
    for (const QString &field : fields) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->headerData(column, Qt::Horizontal, FieldNameRole).toString() == field &&
                !isPictureColumn(model, column)) {
                columns.append({column, model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()});
                break;
            }
        }
    }
    return columns;
}

// Where the save dialog of an export starts: the folder of the last export, the documents folder
// before there was one.
QString exportFolder()
{
    const QString last = ReadSettingString(LastFolderValue, ExportSection);
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void storeExportFolder(const QString &fileName)
{
    WriteSettingString(LastFolderValue, ExportSection, QFileInfo(fileName).absolutePath());
}

void reportExportFailure(const QString &error)
{
    ShowErrorBox(GetText(Txt::ExportFailed), GetText(Txt::ExportCheckFolder), error);
}

} // namespace

void TMainFormRNZ_frm::connectExportCommands()
{
    chooseExportFile = [this](const QString &title, const QString &proposed, const QString &filter,
                              const QString &extension) {
        QFileDialog dialog(this, title, proposed, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(extension.mid(1));
        // Qt's own size cuts the dates of the file list.
        dialog.resize(860, 520);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    m_commands->connectCommand(Command::ExportData, [this](int item) { exportShownGrid(item); });
    m_commands->setAvailability(Command::ExportData,
                                [this] { return viewManagerForm() != nullptr || lendForm() || wishListForm(); });
    m_commands->connectCommand(Command::MobileExport, [this] { exportMobilePackage(); });
    m_commands->connectCommand(Command::NfoExport, [this] { exportNfoFiles(); });
    m_commands->setAvailability(Command::NfoExport, [this] {
        const TViewManager_frm *views = viewManagerForm();
        return views && views->viewKind() == ViewKind::Movies;
    });
    m_commands->setAvailability(Command::MobileExport, [this] {
        const TViewManager_frm *views = viewManagerForm();
        return views && views->viewKind() == ViewKind::Movies;
    });
    connectContentCommand(Command::RandomSelection,
                          {[](EmbeddedViewManager &vm) {
                               if (auto *views = qobject_cast<TViewManager_frm *>(vm.form()))
                                   views->RandomSelection();
                           },
                           nullptr,
                           [this](TWantList_frm &wishList) {
                               if (!ConfirmRandomSelection(this, false))
                                   return;
                               BusyCursor busy;
                               wishList.focusItemAt(RandomPosition(wishList.grids()->shownCount()));
                               if (QAbstractItemView *view = wishList.grids()->currentView())
                                   view->setFocus();
                           }});
}

void TMainFormRNZ_frm::exportShownGrid(int item)
{
    QAbstractItemModel *model = nullptr;
    QList<ModelExportRows::Column> columns;
    if (TViewManager_frm *views = viewManagerForm()) {
        QAbstractItemView *view = views->focusedGridView();
        model = view ? view->model() : nullptr;
        if (auto *table = qobject_cast<QTableView *>(view))
            columns = tableColumns(table);
        else if (model)
            columns = fieldColumns(model, views->gridLayout(views->focusedGridViewName()).visibleFields());
    } else if (TRecordListForm *list = lendForm() ? static_cast<TRecordListForm *>(lendForm()) : wishListForm()) {
        // The list layout's columns, whichever layout is shown: they are the grid's columns.
        model = list->grids()->listView()->model();
        columns = tableColumns(list->grids()->listView());
    }
    if (!model)
        return;

    // The question means something only when a group hides records.
    const bool includeCollapsed =
        !HasCollapsedGroups(model) ||
        userInterface().showMessage(MessageKind::Confirmation, GetText(Txt::ExportCollapsedGroups),
                                    MessageButtons::YesNo) == MessageAnswer::Yes;
    const GridExportFormat format = GridExportFormatOfItem(item);
    const QString fileName = chooseExportFile(GetText(Txt::ExportAs), proposedExportFile(GridExportExtension(format)),
                                              GridExportFilter(format), GridExportExtension(format));
    if (fileName.isEmpty())
        return;
    storeExportFolder(fileName);

    ModelExportRows rows(model, columns, includeCollapsed);
    QString error;
    ExportResult result;
    {
        BusyCursor busy;
        LongOperation operation;
        ShowWait(GetText(Txt::PleaseWait));
        result = ExportGrid(rows, format, fileName, &error, [&](int) { return operation.step(); });
        HideWait();
    }
    reportExport(result, fileName, error);
}

QString TMainFormRNZ_frm::proposedExportFile(const QString &extension) const
{
    return QDir(exportFolder())
        .filePath(ProposedExportFileName(currentDatabase(), nodeCaption(selectedViewIndex()), extension));
}

void TMainFormRNZ_frm::reportExport(ExportResult result, const QString &fileName, const QString &error)
{
    if (result == ExportResult::Failed)
        reportExportFailure(error);
    else if (result == ExportResult::Written)
        setStatusText(GetTextWithArg(Txt::ExportWrittenTo, QDir::toNativeSeparators(fileName)));
}

void TMainFormRNZ_frm::exportNfoFiles()
{
    TViewManager_frm *views = viewManagerForm();
    if (!views || views->viewKind() != ViewKind::Movies)
        return;
    TNfoExport_frm dialog(DM1().MainConnection, views->selectedMediaIds(), this);
    dialog.exec();
}

void TMainFormRNZ_frm::exportMobilePackage()
{
    TViewManager_frm *views = viewManagerForm();
    if (!views || views->viewKind() != ViewKind::Movies)
        return;
    const QString fileName =
        chooseExportFile(GetText(Txt::ExportAs), proposedExportFile(QStringLiteral(".zip")),
                         GetText(Txt::ZipFilesLabel) + QStringLiteral(" (*.zip)"), QStringLiteral(".zip"));
    if (fileName.isEmpty())
        return;
    storeExportFolder(fileName);

    TDM1 &dm = DM1();
    const BrowseQuery &movies = ViewDatasetsOf(dm).qry_Movie;
    QString error;
    ExportResult result;
    {
        BusyCursor busy;
        LongOperation operation(SameAttachment(dm.MainConnection));
        const int total = CountRows(dm.MainConnection, movies.SQL.text(), movies.Params);
        ShowWait(GetText(Txt::PleaseWait), total);
        result = WriteMobilePackage(dm.MainConnection, movies.SQL.text(), movies.Params,
                                    Definition(DefKey::IMDB_STD_MOVIE_URL), fileName, &error, [&](int done, int all) {
                                        SetWaitProgress(done);
                                        if (done == all)
                                            ShowWait(GetText(Txt::CreatingZipFile));
                                        return operation.step();
                                    });
        HideWait();
    }
    reportExport(result, fileName, error);
}
