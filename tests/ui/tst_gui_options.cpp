#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/LanguageTexts.h"
#include "core/OptionTable.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "ui/windows/Customizations.h"
#include "ui/windows/Options.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocumentFragment>

// The options dialog reads and writes every option it shows (the options table names them, their
// kinds and defaults), keeps out-of-range values out, and edits the sort words so that Cancel
// undoes them; the first-use questions store an answer only on OK.
namespace {

// The options the main window keeps in memory: the dialog edits the window's copies.
bool keptByMainWindow(Option option)
{
    return option == Option::UseAutoFormat || option == Option::UseAutoCounter || option == Option::UseAutoBackup ||
           option == Option::MinAutoCounter;
}

// A value of the option's kind that differs from its default and lies in its range.
QVariant otherValue(const OptionInfo &info)
{
    switch (info.kind) {
    case OptionKind::Bool:
        return !OptionDefault(info.id).toBool();
    case OptionKind::Integer: {
        if (info.minimum >= info.maximum)
            return 8080;
        const int value = OptionDefault(info.id).toInt() + 1;
        return value >= info.minimum && value <= info.maximum ? value : info.minimum + 1;
    }
    case OptionKind::String:
        break;
    }
    switch (info.id) {
    case Option::ViewFontName:
        return QFontDatabase::families().value(1, QFontDatabase::families().value(0));
    case Option::PlaylistFormat:
        return QStringLiteral("xspf");
    case Option::DownloadSource:
        return QStringLiteral("tmdb");
    case Option::ProxyIp:
        return QStringLiteral("10.1.2.3");
    case Option::BackupFolder:
        return QStringLiteral("/backups/movies");
    default:
        return QStringLiteral("value of ") + info.name;
    }
}

QVariant readOption(const OptionInfo &info, const QString &database)
{
    const QString db = info.perDatabase ? database : QString();
    switch (info.kind) {
    case OptionKind::Bool:
        return ReadOptionBool(info.id, db);
    case OptionKind::Integer:
        return ReadOptionInteger(info.id, db);
    case OptionKind::String:
        return ReadOptionString(info.id, db);
    }
    return QVariant();
}

void writeOption(const OptionInfo &info, const QVariant &value, const QString &database)
{
    const QString db = info.perDatabase ? database : QString();
    switch (info.kind) {
    case OptionKind::Bool:
        WriteOptionBool(info.id, value.toBool(), db);
        break;
    case OptionKind::Integer:
        WriteOptionInteger(info.id, value.toInt(), db);
        break;
    case OptionKind::String:
        WriteOptionString(info.id, value.toString(), db);
        break;
    }
}

void clearSettings()
{
    QSettings settings(QStringLiteral("Virelon"), QStringLiteral("Reelnest"));
    settings.clear();
    settings.sync();
}

} // namespace

class TestOptionsDialog : public QObject
{
    Q_OBJECT

    RecordingUserInterface m_ui;
    std::unique_ptr<TDM1> m_dm;

    FbConnection &db() { return m_dm->MainConnection; }
    QStringList storedSortWords()
    {
        return SelectColumn(db(), QStringLiteral("select WORDTOOMIT from SORT_OMIT order by 1"));
    }

    // The options the dialog shows, except the language (one language file is shipped).
    QList<OptionInfo> shownOptions()
    {
        MainWindowOptions window;
        TOptions_frm dialog(nullptr, db(), window);
        QList<OptionInfo> shown;
        for (const OptionInfo &info : AllOptions()) {
            if (dialog.controlOf(info.id) && info.id != Option::Language)
                shown << info;
        }
        return shown;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        m_dm = std::make_unique<TDM1>();
        QVERIFY(m_dm->CreateRNZDB(TestDatabasePath(QStringLiteral("options")), false, true, false));
    }

    void cleanupTestCase() { m_dm.reset(); }

    void init() { clearSettings(); }

    // Shown at its first size on a 700 pixels high screen, each page fits beside its scroll bar:
    // nothing of it (the playlist formats' box) runs under the scroll bar.
    void pagesFitBesideTheirScrollBars()
    {
        MainWindowOptions window;
        TOptions_frm dialog(nullptr, db(), window);
        dialog.resize(dialog.sizeHint().boundedTo(QSize(1024, 680)));
        dialog.show();
        auto *pages = dialog.findChild<QTabWidget *>(QStringLiteral("pcOptions"));
        QVERIFY(pages);
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            QApplication::processEvents();
            auto *area = qobject_cast<QScrollArea *>(pages->widget(i));
            if (!area)
                continue;
            QVERIFY2(area->widget()->width() <= area->viewport()->width(), qPrintable(pages->tabText(i)));
        }
    }

    // Every option shown: a value stored beforehand survives opening and confirming the dialog,
    // and a value set in the dialog is what it stores.
    void everyOptionRoundTrips()
    {
        const QString database = GetCurrentDatabaseFileName();
        const QList<OptionInfo> shown = shownOptions();
        QVERIFY(shown.size() > 60);
        WriteOptionBool(Option::DefaultCurrency, false);
        for (const OptionInfo &info : shown) {
            if (info.id != Option::DefaultCurrency && !keptByMainWindow(info.id))
                writeOption(info, otherValue(info), database);
        }
        MainWindowOptions window{false, false, true, 7};
        {
            TOptions_frm dialog(nullptr, db(), window);
            dialog.accept();
        }
        for (const OptionInfo &info : shown) {
            if (info.id == Option::DefaultCurrency)
                continue;
            const QVariant expected = otherValue(info);
            if (keptByMainWindow(info.id))
                continue;
            QVERIFY2(readOption(info, database) == expected, qPrintable(info.name));
        }
        QCOMPARE(window.useAutoFormat, false);
        QCOMPARE(window.minAutoCounter, 7);

        // Back to the defaults through the controls.
        {
            TOptions_frm dialog(nullptr, db(), window);
            for (const OptionInfo &info : shown) {
                QWidget *control = dialog.controlOf(info.id);
                const QVariant value = OptionDefault(info.id);
                if (auto *box = qobject_cast<QCheckBox *>(control))
                    box->setChecked(value.toBool());
                else if (auto *spin = qobject_cast<QSpinBox *>(control))
                    spin->setValue(value.toInt());
                else if (auto *combo = qobject_cast<QComboBox *>(control); combo && info.id != Option::ViewFontName)
                    combo->setCurrentIndex(std::max(0, value.toInt()));
                else if (auto *edit = qobject_cast<QLineEdit *>(control); edit && info.id != Option::CurrencyString)
                    edit->setText(info.id == Option::ProxyIp ? QStringLiteral("10.1.2.3") : value.toString());
            }
            dialog.findChild<QRadioButton *>(QStringLiteral("rbwpl"))->setChecked(true);
            dialog.accept();
        }
        for (const OptionInfo &info : shown) {
            if (info.id == Option::ViewFontName || info.id == Option::ProxyIp || info.id == Option::CurrencyString ||
                info.id == Option::MailBody || info.id == Option::MailSignature || keptByMainWindow(info.id))
                continue;
            QVariant expected = OptionDefault(info.id);
            if (info.id == Option::AmazonSite)
                expected = 0; // the dialog shows the first shop while none is chosen
            if (info.id == Option::BackupCount)
                expected = 1; // its field starts at 1
            QVERIFY2(readOption(info, database) == expected, qPrintable(info.name));
        }
        QCOMPARE(window.useAutoFormat, true);
    }

    void outOfRangeShowsTheDefault_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("stored");
        QTest::newRow("theme") << int(Option::Theme) << 7;
        QTest::newRow("cast members") << int(Option::MaxCast) << 1000;
        QTest::newRow("people image height") << int(Option::PeopleImageSizeY) << 12;
        QTest::newRow("font size") << int(Option::ViewFontSize) << -3;
    }

    void outOfRangeShowsTheDefault()
    {
        QFETCH(int, option);
        QFETCH(int, stored);
        const auto id = Option(option);
        WriteOptionInteger(id, stored);
        QCOMPARE(ReadOptionInteger(id), OptionDefault(id).toInt());
        MainWindowOptions window;
        TOptions_frm dialog(nullptr, db(), window);
        QWidget *control = dialog.controlOf(id);
        const int shown = qobject_cast<QSpinBox *>(control) ? qobject_cast<QSpinBox *>(control)->value()
                                                            : qobject_cast<QComboBox *>(control)->currentIndex();
        QCOMPARE(shown, OptionDefault(id).toInt());
    }

    void clearedProxyRemovesTheSection()
    {
        for (Option option : {Option::ProxyIp, Option::ProxyUserName, Option::ProxyPassword})
            WriteOptionString(option, QStringLiteral("x1"));
        WriteOptionInteger(Option::ProxyPort, 8080);
        MainWindowOptions window;
        TOptions_frm dialog(nullptr, db(), window);
        qobject_cast<QLineEdit *>(dialog.controlOf(Option::ProxyIp))->clear();
        dialog.accept();
        for (Option option : {Option::ProxyIp, Option::ProxyPort, Option::ProxyUserName, Option::ProxyPassword})
            QVERIFY(!OptionExists(option));
    }

    // Every caption the dialog shows is a text of the language file, so a translation reaches all
    // of it; a form label may add its colon.
    void everyCaptionIsALanguageText()
    {
        QSet<QString> texts;
        for (int n = 1; n < LanguageTexts::instance().lineCount(); ++n) {
            QString text;
            if (LanguageTexts::instance().text(n, &text) && !text.isEmpty())
                texts.insert(text);
        }
        MainWindowOptions window;
        TOptions_frm dialog(nullptr, db(), window);
        QStringList captions{dialog.windowTitle()};
        auto *pages = dialog.findChild<QTabWidget *>(QStringLiteral("pcOptions"));
        for (int i = 0; i < pages->count(); ++i)
            captions << pages->tabText(i);
        for (const QLabel *label : dialog.findChildren<QLabel *>()) {
            // A link's words are a text; its address is not.
            if (!label->text().isEmpty())
                captions << QTextDocumentFragment::fromHtml(label->text()).toPlainText();
        }
        for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
            if (button->objectName() != QLatin1String("bBrowseBackupFolder") && !button->text().isEmpty())
                captions << button->text();
        }
        for (const QGroupBox *group : dialog.findChildren<QGroupBox *>())
            captions << group->title();
        for (const QComboBox *combo : dialog.findChildren<QComboBox *>()) {
            if (combo->objectName() == QLatin1String("cbLanguage") || qobject_cast<const QFontComboBox *>(combo))
                continue; // language names and font families are not texts
            for (int i = 0; i < combo->count(); ++i)
                captions << combo->itemText(i);
        }
        QVERIFY(captions.size() > 60);
        for (QString caption : std::as_const(captions)) {
            if (caption.endsWith(QLatin1Char(':')))
                caption.chop(1);
            QVERIFY2(texts.contains(caption), qPrintable(caption));
        }
    }

    void sortWordEdits()
    {
        const QStringList before = storedSortWords();
        QVERIFY(before.contains(QStringLiteral("the")));
        MainWindowOptions window;
        {
            TOptions_frm dialog(nullptr, db(), window);
            dialog.sortWordInput()->setText(QStringLiteral(" The "));
            dialog.addSortWordButton()->click();
            QCOMPARE(dialog.sortWordInput()->text(), QStringLiteral("the"));
            QVERIFY(!dialog.sortWordsChanged());
            dialog.sortWordInput()->setText(QStringLiteral("Der"));
            QTest::keyClick(dialog.sortWordInput(), Qt::Key_Return);
            QVERIFY(dialog.sortWordsChanged());
            dialog.sortWordList()->setCurrentRow(dialog.sortWordList()->row(
                dialog.sortWordList()->findItems(QStringLiteral("the"), Qt::MatchExactly).first()));
            dialog.removeSortWordButton()->click();
            QVERIFY(!storedSortWords().contains(QStringLiteral("the")));
            dialog.reject();
        }
        QCOMPARE(storedSortWords(), before);
        {
            TOptions_frm dialog(nullptr, db(), window);
            dialog.sortWordInput()->setText(QStringLiteral("Der"));
            dialog.addSortWordButton()->click();
            dialog.accept();
        }
        QVERIFY(storedSortWords().contains(QStringLiteral("der")));
        db().rollbackRetaining();
    }

    // Cancel stores nothing, so the question comes again; OK stores the choice.
    void firstUseQuestion()
    {
        const auto ask = [](bool harddrive, bool ok) {
            TQuickAddCustomization_frm dialog(nullptr);
            dialog.rbHarddrive->setChecked(harddrive);
            ok ? dialog.accept() : dialog.reject();
        };
        ask(true, false);
        QVERIFY(!OptionExists(Option::QuickAddHarddrive));
        ask(true, true);
        QVERIFY(OptionExists(Option::QuickAddHarddrive));
        QCOMPARE(ReadOptionBool(Option::QuickAddHarddrive), true);
        ask(false, true);
        QCOMPARE(ReadOptionBool(Option::QuickAddHarddrive), false);
    }
};

RN_GUI_TEST_MAIN(TestOptionsDialog)
#include "tst_gui_options.moc"
