#include "reports/windows/GridPrintDesign.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "reports/ReportTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int SampleRows = 4;
constexpr int PictureSize = 48;

} // namespace

TGridPrintDesign_frm::TGridPrintDesign_frm(QWidget *parent, const GridPrintSettings &settings,
                                           const QList<QPixmap> &pictures)
    : QDialog(parent)
    , m_settings(settings)
    , m_title(new QLineEdit(settings.title, this))
    , m_paper(new QComboBox(this))
    , m_margin(new QDoubleSpinBox(this))
    , m_shading(new QCheckBox(GetText(Txt::GridPrintShading), this))
    , m_sample(new QTableWidget(SampleRows, 2, this))
{
    setObjectName(QStringLiteral("TGridPrintDesign_frm"));
    setWindowTitle(GetText(Txt::GridPrintDesign));
    m_paper->addItems({QStringLiteral("Letter"), QStringLiteral("A4")});
    m_paper->setCurrentIndex(settings.paperSize == A4PaperSize() ? 1 : 0);
    m_margin->setRange(0, 50);
    m_margin->setDecimals(1);
    m_margin->setSuffix(QStringLiteral(" mm"));
    m_margin->setValue(settings.margin);
    m_shading->setChecked(settings.shading);

    m_sample->setObjectName(QStringLiteral("SampleRows"));
    m_sample->setHorizontalHeaderLabels({GetText(Txt::DesignerPicture), GetText(Txt::Title)});
    m_sample->setIconSize(QSize(PictureSize, PictureSize));
    m_sample->verticalHeader()->hide();
    m_sample->verticalHeader()->setDefaultSectionSize(PictureSize + 4);
    m_sample->horizontalHeader()->setStretchLastSection(true);
    m_sample->setColumnWidth(0, PictureSize + 16);
    m_sample->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < SampleRows; ++row) {
        auto *picture = new QTableWidgetItem;
        if (row < pictures.size() && !pictures.at(row).isNull())
            picture->setIcon(QIcon(pictures.at(row)));
        m_sample->setItem(row, 0, picture);
        m_sample->setItem(row, 1,
                          new QTableWidgetItem(GetText(Txt::Title) + QLatin1Char(' ') + QString::number(row + 1)));
    }
    showShading();

    auto *form = new QFormLayout;
    form->addRow(GetText(Txt::Title), m_title);
    form->addRow(GetText(Txt::DesignerPaper), m_paper);
    form->addRow(GetText(Txt::GridPrintMargins), m_margin);
    form->addRow(m_shading);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_sample, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_shading, &QCheckBox::toggled, this, [this] { showShading(); });
    resize(420, 440);
}

void TGridPrintDesign_frm::showShading()
{
    // The captions as the printout shows them: on grey with shading, plain without.
    m_sample->horizontalHeader()->setStyleSheet(m_shading->isChecked()
                                                    ? QStringLiteral("QHeaderView::section { background: #d0d0d0; }")
                                                    : QStringLiteral("QHeaderView::section { background: white; }"));
}

GridPrintSettings TGridPrintDesign_frm::settings() const
{
    GridPrintSettings settings = m_settings;
    settings.title = m_title->text();
    settings.paperSize = m_paper->currentIndex() == 1 ? A4PaperSize() : LetterPaperSize();
    settings.margin = m_margin->value();
    settings.shading = m_shading->isChecked();
    return settings;
}
