#include "reports/windows/RenameVideoFiles.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "reports/VideoFiles.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("FileRename");
// The preview shows the first files only: enough to judge the pattern.
constexpr int kPreviewFiles = 50;

} // namespace

TRenameVideoFiles_frm::TRenameVideoFiles_frm(QWidget *parent, FbConnection &db)
    : QDialog(parent)
    , m_db(db)
    , m_patterns(new QListWidget(this))
    , m_lowerCase(new QCheckBox(GetText(1662), this))
    , m_preview(new QPlainTextEdit(this))
    , m_progressLabel(new QLabel(GetText(274) + QLatin1Char(':'), this))
    , m_progress(new QProgressBar(this))
    , m_ok(new QPushButton(GetText(1), this))
    , m_cancel(new QPushButton(GetText(2), this))
{
    setObjectName(QStringLiteral("TRenameVideoFiles_frm"));
    setWindowTitle(GetText(1659));
    resize(620, 480);
    const QString title = QLatin1Char('<') + GetText(21) + QLatin1Char('>');
    const QString year = QStringLiteral(" (<") + GetText(1403) + QStringLiteral(">)");
    m_patterns->setObjectName(QStringLiteral("lbPatterns"));
    m_patterns->addItems({title, title + year, title + year + QStringLiteral(".<") + GetText(1607) + QLatin1Char('>')});
    int index = ReadSettingIntegerLenient(QStringLiteral("Format Index"), kSection, 0);
    m_patterns->setCurrentRow(index >= 0 && index <= 2 ? index : 0);
    m_patterns->setMaximumHeight(m_patterns->sizeHintForRow(0) * 3 + 8);
    m_lowerCase->setObjectName(QStringLiteral("cbLowerCase"));
    m_lowerCase->setChecked(ReadSettingBoolLenient(QStringLiteral("ToLower Filenames"), kSection, true));
    m_preview->setObjectName(QStringLiteral("mPreview"));
    m_preview->setReadOnly(true);
    m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_progress->setVisible(false);
    m_progressLabel->setVisible(false);
    m_ok->setObjectName(QStringLiteral("bOK"));
    m_cancel->setObjectName(QStringLiteral("bCancel"));
    auto *warning = new QLabel(GetText(1661), this);
    warning->setStyleSheet(QStringLiteral("color: maroon"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(GetText(1660) + QLatin1Char(':'), this));
    layout->addWidget(m_patterns);
    layout->addWidget(m_lowerCase);
    layout->addWidget(m_preview, 1);
    layout->addWidget(warning);
    layout->addWidget(m_progressLabel);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    connect(m_patterns, &QListWidget::currentRowChanged, this, &TRenameVideoFiles_frm::showPreview);
    connect(m_lowerCase, &QCheckBox::toggled, this, &TRenameVideoFiles_frm::showPreview);
    connect(m_ok, &QPushButton::clicked, this, &TRenameVideoFiles_frm::run);
    connect(m_cancel, &QPushButton::clicked, this, &TRenameVideoFiles_frm::reject);
    showPreview();
}

void TRenameVideoFiles_frm::showPreview()
{
    if (m_finished)
        return;
    const RenamePattern pattern = RenamePattern(std::max(0, m_patterns->currentRow()));
    QStringList lines;
    const QList<RenameSource> sources = ReadRenameSources(m_db);
    for (const RenameSource &source : sources.mid(0, kPreviewFiles)) {
        const QFileInfo file(source.filePath);
        QString name = RenamedBaseName(pattern, source);
        if (!file.suffix().isEmpty())
            name += QLatin1Char('.') + file.suffix();
        lines << file.fileName() + QStringLiteral("  →  ") + (m_lowerCase->isChecked() ? name.toLower() : name);
    }
    if (sources.size() > kPreviewFiles)
        lines << QStringLiteral("… (%1)").arg(sources.size());
    m_preview->setPlainText(lines.join(QLatin1Char('\n')));
}

void TRenameVideoFiles_frm::run()
{
    const QList<RenameSource> sources = ReadRenameSources(m_db);
    m_ok->setEnabled(false);
    m_cancel->setEnabled(false);
    m_progressLabel->setVisible(true);
    m_progress->setVisible(true);
    m_progress->setRange(0, int(sources.size()));
    QList<RenameResult> results;
    {
        BusyCursor busy;
        results = RenameVideoFiles(m_db, sources, RenamePattern(std::max(0, m_patterns->currentRow())),
                                   m_lowerCase->isChecked(), [this](int done) {
                                       m_progress->setValue(done);
                                       userInterface().processEvents();
                                       return true;
                                   });
    }
    m_finished = true;
    m_progress->setVisible(false);
    int renamed = 0;
    QStringList skipped;
    for (const RenameResult &result : std::as_const(results)) {
        if (result.status == RenameResult::Renamed)
            ++renamed;
        else if (result.status == RenameResult::Skipped)
            skipped << result.from + QStringLiteral(": ") + result.reason;
    }
    m_progressLabel->setText(GetText(Txt::RenameFinished) + QLatin1Char(' ') +
                             GetTextWithArg(Txt::FilesRenamed, QString::number(renamed)) + QLatin1Char(' ') +
                             GetTextWithArg(Txt::FilesSkipped, QString::number(skipped.size())));
    m_preview->setPlainText(skipped.join(QLatin1Char('\n')));
    m_cancel->setText(GetText(64));
    m_cancel->setEnabled(true);
}

void TRenameVideoFiles_frm::done(int result)
{
    WriteSettingBool(QStringLiteral("ToLower Filenames"), kSection, m_lowerCase->isChecked());
    WriteSettingInteger(QStringLiteral("Format Index"), kSection, std::max(0, m_patterns->currentRow()));
    QDialog::done(result);
}
