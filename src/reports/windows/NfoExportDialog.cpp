#include "reports/windows/NfoExportDialog.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/FbError.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TNfoExport_frm::TNfoExport_frm(FbConnection &connection, const QList<double> &selectedMediaIds, QWidget *parent)
    : QDialog(parent)
    , FConnection(connection)
{
    setObjectName(QStringLiteral("NfoExport_frm"));
    setWindowTitle(GetText(Txt::NfoExportCaption));
    try {
        FAllItems = NfoExportItems(connection);
        if (!selectedMediaIds.isEmpty())
            FSelectedItems = NfoExportItems(connection, selectedMediaIds);
    } catch (const FbError &e) {
        ShowErrorBox(GetText(Txt::ErrorHeading), GetText(Txt::ErrorProblem), e.message());
    }
    auto *intro = new QLabel(GetText(Txt::NfoExportIntro), this);
    intro->setWordWrap(true);
    FSelected = new QRadioButton(GetTextWithArg(Txt::NfoExportSelected, QString::number(FSelectedItems.size())), this);
    FEverything = new QRadioButton(GetTextWithArg(Txt::NfoExportEverything, QString::number(FAllItems.size())), this);
    FSelected->setEnabled(!FSelectedItems.isEmpty());
    (FSelectedItems.isEmpty() ? FEverything : FSelected)->setChecked(true);
    FSummary = new QPlainTextEdit(this);
    FSummary->setReadOnly(true);
    FSummary->setObjectName(QStringLiteral("NfoExportSummary"));
    FSummary->setPlaceholderText(FAllItems.isEmpty() ? GetText(Txt::NfoExportNoFiles) : QString());
    auto *buttons = new QDialogButtonBox(this);
    FExport = buttons->addButton(GetText(Txt::NfoExportStart), QDialogButtonBox::ActionRole);
    FExport->setEnabled(!FAllItems.isEmpty());
    FExport->setDefault(true);
    QPushButton *close = buttons->addButton(GetText(Txt::Close), QDialogButtonBox::RejectRole);
    connect(FExport, &QPushButton::clicked, this, &TNfoExport_frm::ExportClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(FSelected);
    layout->addWidget(FEverything);
    layout->addWidget(FSummary, 1);
    layout->addWidget(buttons);
    resize(620, 400);
}

void TNfoExport_frm::ExportClick()
{
    const QList<NfoExportItem> &items = FSelected->isChecked() ? FSelectedItems : FAllItems;
    if (items.isEmpty())
        return;
    FExport->setEnabled(false);
    FResult = ExportNfoFiles(FConnection, items, askOverwrite);
    FExport->setEnabled(true);
    showResult();
}

void TNfoExport_frm::showResult()
{
    QStringList lines{GetTextWithArgs(Txt::NfoExportSummary,
                                      {QString::number(FResult.written.size()), QString::number(FResult.skipped.size()),
                                       QString::number(FResult.failed.size())})};
    if (!FResult.failed.isEmpty()) {
        lines << QString() << GetText(Txt::NfoExportFailures);
        for (const QString &failure : std::as_const(FResult.failed))
            lines << QDir::toNativeSeparators(failure);
    }
    if (!FResult.skipped.isEmpty()) {
        lines << QString() << GetText(Txt::NfoExportKept);
        for (const QString &kept : std::as_const(FResult.skipped))
            lines << QDir::toNativeSeparators(kept);
    }
    FSummary->setPlainText(lines.join(QLatin1Char('\n')));
}
