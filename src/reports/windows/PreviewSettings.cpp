#include "reports/windows/PreviewSettings.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QGroupBox *actionGroup(QWidget *parent, int title, int explanation, int button, const std::function<void()> &action,
                       const QString &name)
{
    auto *group = new QGroupBox(GetText(title), parent);
    auto *layout = new QHBoxLayout(group);
    auto *text = new QLabel(GetText(explanation), group);
    text->setWordWrap(true);
    auto *run = new QPushButton(GetText(button), group);
    run->setObjectName(name);
    run->setEnabled(bool(action));
    QObject::connect(run, &QPushButton::clicked, group, [action] {
        if (action)
            action();
    });
    layout->addWidget(text, 1);
    layout->addWidget(run, 0, Qt::AlignTop);
    return group;
}

} // namespace

TPreviewSettings_frm::TPreviewSettings_frm(QWidget *parent, std::function<void()> filter, std::function<void()> sort)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TPreviewSettings_frm"));
    setWindowTitle(GetText(Txt::PreviewSettings));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(actionGroup(this, Txt::ReportFilterGroup, Txt::FilterExplanation, Txt::ReportFilterButton, filter,
                                  QStringLiteral("FilterButton")));
    layout->addWidget(actionGroup(this, Txt::ReportSortingGroup, Txt::SortingExplanation, Txt::ReportSortingButton,
                                  sort, QStringLiteral("SortingButton")));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(GetText(Txt::Ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(GetText(Txt::Cancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(460, sizeHint().height());
}
