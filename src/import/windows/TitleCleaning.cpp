#include "import/windows/TitleCleaning.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/windows/WindowPlacement.h"
#include "database/DM1_u.h"
#include "database/FbError.h"
#include "database/UnitOfWork.h"
#include "import/TitleCleaning.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const WindowBoundsSettings Bounds{QStringLiteral("TitleCleaning"), KeptBounds::Size, QSize(520, 420)};
constexpr int kKeyRole = Qt::UserRole;

void showDatabaseError(const QString &message)
{
    ShowErrorBox(GetText(Txt::ErrorHeading), GetText(Txt::ErrorProblem), message);
}

} // namespace

TTitleCleaning_frm::TTitleCleaning_frm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TitleCleaning"));
    setWindowTitle(GetText(Txt::CleanTitlesCaption));
    auto *layout = new QVBoxLayout(this);
    auto *help = new QLabel(GetText(Txt::CleanTitlesHelp), this);
    help->setWordWrap(true);
    layout->addWidget(help);
    auto *group = new QGroupBox(GetText(Txt::StringsToRemoveReplace), this);
    auto *groupLayout = new QHBoxLayout(group);
    FGrid = new QTableWidget(0, 2, group);
    FGrid->setHorizontalHeaderLabels({GetText(Txt::CleaningStringColumn), GetText(Txt::ReplaceWithThisString)});
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FGrid->horizontalHeader()->setStretchLastSection(true);
    FGrid->verticalHeader()->hide();
    groupLayout->addWidget(FGrid);
    auto *buttons = new QVBoxLayout;
    auto *add = new QPushButton(GetText(Txt::AddButton).remove(QLatin1Char('&')) + QStringLiteral("..."), group);
    auto *remove = new QPushButton(GetText(Txt::Remove), group);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    groupLayout->addLayout(buttons);
    layout->addWidget(group);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(box);
    connect(add, &QPushButton::clicked, this, &TTitleCleaning_frm::AddClick);
    connect(remove, &QPushButton::clicked, this, &TTitleCleaning_frm::RemoveClick);
    connect(FGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { EditRow(row); });
    connect(box, &QDialogButtonBox::accepted, this, &TTitleCleaning_frm::OkClick);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    RestoreWindowPlacement(this, Bounds);
    refresh();
}

void TTitleCleaning_frm::refresh()
{
    QList<CleaningPair> pairs;
    try {
        pairs = SortedCleaningPairs(DM1().MainConnection);
    } catch (const FbError &e) {
        showDatabaseError(e.message());
    }
    FGrid->setRowCount(int(pairs.size()));
    for (int row = 0; row < pairs.size(); ++row) {
        auto *find = new QTableWidgetItem(pairs.at(row).find);
        find->setData(kKeyRole, pairs.at(row).key);
        FGrid->setItem(row, 0, find);
        FGrid->setItem(row, 1, new QTableWidgetItem(pairs.at(row).replaceWith));
    }
}

void TTitleCleaning_frm::AddClick()
{
    TStringReplace_frm entry(-1, QString(), QString(), this);
    if (entry.exec() == QDialog::Accepted)
        refresh();
}

void TTitleCleaning_frm::EditRow(int row)
{
    const QTableWidgetItem *find = FGrid->item(row, 0);
    if (!find)
        return;
    TStringReplace_frm entry(find->data(kKeyRole).toDouble(), find->text(), FGrid->item(row, 1)->text(), this);
    if (entry.exec() == QDialog::Accepted)
        refresh();
}

void TTitleCleaning_frm::RemoveClick()
{
    try {
        for (const QModelIndex &index : FGrid->selectionModel()->selectedRows())
            RemoveCleaningPair(DM1().MainConnection, FGrid->item(index.row(), 0)->data(kKeyRole).toDouble());
    } catch (const FbError &e) {
        showDatabaseError(e.message());
    }
    refresh();
}

void TTitleCleaning_frm::OkClick()
{
    QString error;
    if (!EndDialogChange(DM1().MainConnection, true, &error)) {
        showDatabaseError(error);
        return;
    }
    accept();
}

void TTitleCleaning_frm::done(int result)
{
    QString error;
    if (result != QDialog::Accepted && !EndDialogChange(DM1().MainConnection, false, &error))
        showDatabaseError(error);
    StoreWindowPlacement(this, Bounds);
    QDialog::done(result);
}

TStringReplace_frm::TStringReplace_frm(double key, const QString &find, const QString &replaceWith, QWidget *parent)
    : QDialog(parent)
    , FTitleCleaning_ID(key)
{
    setObjectName(QStringLiteral("StringReplace"));
    setWindowTitle(GetText(Txt::ReplaceRemoveStrings));
    auto *layout = new QFormLayout(this);
    FFind = new QLineEdit(find, this);
    FFind->setMaxLength(40);
    FReplace = new QLineEdit(replaceWith, this);
    FReplace->setMaxLength(40);
    layout->addRow(GetText(Txt::FindThisString), FFind);
    layout->addRow(GetText(Txt::ReplaceWithThisString), FReplace);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addRow(box);
    connect(box, &QDialogButtonBox::accepted, this, &TStringReplace_frm::OkClick);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TStringReplace_frm::OkClick()
{
    try {
        StoreCleaningPair(DM1().MainConnection, FTitleCleaning_ID, FFind->text(), FReplace->text());
    } catch (const FbError &e) {
        showDatabaseError(e.message());
        return;
    }
    accept();
}

bool ShowTitleCleaning(QWidget *parent)
{
    TTitleCleaning_frm dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}
