/*
 * Builds and runs the first-start dialog, where the user picks the interface language and the path
 * of a collection to create or open. The constructor fills the language drop-down and selects the
 * stored language, falling back to English. It then sets every text through applyTexts and
 * connects the signals only after that, so the initial selection writes no option. A language
 * change stores the option and, when the translation loads, sets the texts again in place. Browse
 * and the open link only change the path field; OK hands the path to FirstStartAccept, writes back
 * the path it settled on, and closes the dialog only when that call succeeds.
 */
#include "database/windows/ChooseLanguage.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/FirstStart.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Each item's data is the language name itself, which the constructor looks up with findData. A
// language whose flag file name comes back empty gets a null icon rather than one loaded from an
// empty path.
int FillLanguageList(QComboBox *comboBox)
{
    // Cleared first so a second call does not duplicate the entries; the returned count is taken
    // after filling, so zero means no language was offered.
    comboBox->clear();
    for (const OfferedLanguage &language : OfferedLanguages()) {
        const QString flag = LanguageFlagFile(language.flagIndex);
        comboBox->addItem(flag.isEmpty() ? QIcon() : QIcon(flag), language.name, language.name);
    }
    return comboBox->count();
}

TChooseLanguage_frm::TChooseLanguage_frm(QWidget *parent)
    : QDialog(parent)
    , m_language(new QComboBox(this))
    , m_product(new QLabel(QStringLiteral("Reelnest"), this))
    , m_languageHeading(new QLabel(this))
    , m_introduction(new QLabel(this))
    , m_databaseHeading(new QLabel(this))
    , m_openLink(new QLabel(this))
    , m_path(new QLineEdit(DefaultFirstStartPath(), this))
    , m_browse(new QPushButton(this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("TChooseLanguage_frm"));
    QFont productFont = m_product->font();
    // The product name is drawn 8 points larger than the dialog's default font, e.g. a 9 pt
    // default becomes 17 pt.
    productFont.setPointSize(productFont.pointSize() + 8);
    productFont.setBold(true);
    m_product->setFont(productFont);
    m_introduction->setWordWrap(true);
    for (QLabel *heading : {m_languageHeading, m_databaseHeading}) {
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
    }
    // Rich text is needed for the anchor built in applyTexts; a click arrives through
    // linkActivated, as a button click would.
    m_openLink->setTextFormat(Qt::RichText);
    m_openLink->setCursor(Qt::PointingHandCursor);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_product);
    layout->addWidget(m_introduction);
    layout->addSpacing(8);
    layout->addWidget(m_languageHeading);
    layout->addWidget(m_language);
    layout->addSpacing(8);
    layout->addWidget(m_databaseHeading);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_browse);
    layout->addLayout(pathRow);
    layout->addWidget(m_openLink);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    layout->addLayout(buttons);
    m_ok->setDefault(true);

    if (FillLanguageList(m_language) > 0) {
        // The stored option passes through CapitalizeWords before it is matched against the item
        // data, which hold the names exactly as offered.
        const QString wanted = CapitalizeWords(ReadOptionString(Option::Language));
        int index = m_language->findData(wanted);
        if (index < 0)
            index = m_language->findData(QStringLiteral("English"));
        // If neither the stored language nor English is listed, the index stays -1 and no item is
        // selected.
        m_language->setCurrentIndex(index);
    }
    applyTexts();
    // The width is fixed at 520, and the height is then fixed to whatever adjustSize yields for
    // the current texts, so the dialog cannot be resized.
    setFixedWidth(520);
    adjustSize();
    setFixedHeight(height());
    // Centres the dialog on the primary screen's available area; without a primary screen it stays
    // where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(m_language, &QComboBox::currentIndexChanged, this, &TChooseLanguage_frm::LanguageChange);
    connect(m_browse, &QPushButton::clicked, this, &TChooseLanguage_frm::BrowseClick);
    connect(m_openLink, &QLabel::linkActivated, this, &TChooseLanguage_frm::OpenExistingClick);
    connect(m_ok, &QPushButton::clicked, this, &TChooseLanguage_frm::OKClick);
}

void TChooseLanguage_frm::applyTexts()
{
    // Every translatable text is set here so that a language change can rebuild them all; the "1.
    // " and "2. " numbering stays the same in every language.
    setWindowTitle(GetText(Txt::WelcomeTo) + QStringLiteral(" Reelnest"));
    m_languageHeading->setText(QStringLiteral("1. ") + GetText(Txt::ChooseYourLanguage));
    m_introduction->setText(GetTextWithArg(Txt::FirstStartIntroduction, QStringLiteral("Reelnest")));
    m_databaseHeading->setText(QStringLiteral("2. ") + GetText(Txt::CreateNewDatabase));
    m_openLink->setText(
        QStringLiteral("<a href=\"open\">%1</a>").arg(GetText(Txt::OpenExistingDatabaseLink).toHtmlEscaped()));
    m_browse->setText(GetText(Txt::Browse) + QStringLiteral("..."));
}

QString TChooseLanguage_frm::fileFilter() const
{
    return QStringLiteral("Reelnest ") + GetText(Txt::DatabaseFileType) + QStringLiteral(" (*.fdb)");
}

void TChooseLanguage_frm::LanguageChange(int index)
{
    // A negative index means the list was cleared or has no selection; nothing is written then.
    if (index < 0)
        return;
    // The option is written before LoadTranslation, which is called without arguments; the labels
    // are refreshed only when it returns true, otherwise they keep the previous language.
    WriteOptionString(Option::Language, m_language->currentText());
    if (LoadTranslation())
        applyTexts();
}

void TChooseLanguage_frm::BrowseClick()
{
    // Starts at the current path; a save dialog lets the user name a file that does not exist yet,
    // and ".fdb" is added when no suffix is typed.
    QFileDialog dialog(this, GetText(Txt::CreateDatabaseTitle), m_path->text(), fileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("fdb"));
    // Cancelling, or an empty selection, leaves the field unchanged; a chosen path is shown with
    // native separators.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_path->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

void TChooseLanguage_frm::OpenExistingClick()
{
    // An open dialog, so only an existing file can be picked; it only fills the field, and the
    // dialog stays open until OK.
    const QString file = QFileDialog::getOpenFileName(
        this, GetTextWithArg(Txt::OpenDatabaseTitle, QStringLiteral("Reelnest")), m_path->text(), fileFilter());
    if (!file.isEmpty())
        m_path->setText(QDir::toNativeSeparators(file));
}

void TChooseLanguage_frm::OKClick()
{
    // The trimmed path goes in by pointer because FirstStartAccept may change it; the field shows
    // that value whether or not the call succeeded.
    QString path = m_path->text().trimmed();
    const bool opened = FirstStartAccept(DM1(), &path);
    m_path->setText(path);
    if (opened)
        accept();
}
