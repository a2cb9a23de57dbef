#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Help.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "editing/windows/NewMovie.h"
#include "online/windows/IMDBSearchMovieForm.h"
#include "ui/windows/Backstage.h"
#include "ui/windows/MainForm.h"
#include "ui/windows/Options.h"
#include "ui/windows/Ribbon.h"
#include "views/windows/ViewManager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

// F1 and the help buttons as the user meets them: keys go to the top-level window as the window
// system delivers them, addresses go to QDesktopServices as in the program, and the browser is
// replaced by a URL handler that records what it was given.
class TestGuiHelp : public QObject
{
    Q_OBJECT

    RecordingUserInterface m_ui;
    std::unique_ptr<TDM1> m_dm;
    QList<QUrl> m_opened;

    // F1 pressed while widget has the focus, delivered to its window as a key from the keyboard.
    void pressF1(QWidget *widget, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *window = widget->window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        widget->setFocus();
        QTest::keyClick(window->windowHandle(), Qt::Key_F1, modifiers);
    }

    // The guide page that F1 on widget opened ("file.html#anchor"), or what went wrong.
    QString pageOfF1(QWidget *widget)
    {
        m_opened.clear();
        pressF1(widget);
        return openedPage();
    }

    QString openedPage() const
    {
        if (m_opened.size() != 1)
            return QStringLiteral("%1 pages opened").arg(m_opened.size());
        const QUrl &url = m_opened.first();
        if (!url.isLocalFile() || QFileInfo(url.toLocalFile()).absolutePath() + QLatin1Char('/') != HelpFolder())
            return QStringLiteral("not a page of the guide: ") + url.toString();
        return QFileInfo(url.toLocalFile()).fileName() +
               (url.hasFragment() ? QLatin1Char('#') + url.fragment() : QString());
    }

public slots:
    // The browser, as QDesktopServices would start it.
    void openInBrowser(const QUrl &address) { m_opened << address; }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        m_dm = std::make_unique<TDM1>();
        QVERIFY(m_dm->CreateRNZDB(TestDatabasePath(QStringLiteral("help")), false, true, false));
        OpenAddressesInBrowser();
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "openInBrowser");
    }

    void init()
    {
        QSettings(QStringLiteral("Virelon"), QStringLiteral("Reelnest")).clear();
        m_opened.clear();
        m_ui.messages.clear();
    }

    void cleanupTestCase()
    {
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        m_dm.reset();
    }

    // The main window installs F1 for itself and every dialog it opens; each answers with the page
    // of the window around the focus.
    void f1OpensThePageOfTheWindowWithTheFocus()
    {
        TMainFormRNZ_frm window;
        window.show();
        QCOMPARE(pageOfF1(window.navigationTree()), QStringLiteral("main-window.html"));
        QCOMPARE(pageOfF1(window.ribbon()->fileButton()), QStringLiteral("main-window.html"));

        window.ChangeViewIndex(1);
        auto *views = qobject_cast<TViewManager_frm *>(window.EmbeddedForm);
        QVERIFY(views);
        auto *grid = views->findChild<QAbstractItemView *>();
        QVERIFY(grid);
        QCOMPARE(pageOfF1(grid), QStringLiteral("browsing.html"));

        window.ShowBackstage(true);
        QCOMPARE(pageOfF1(window.backstage()->findChild<QPushButton *>(QStringLiteral("bOpen"))),
                 QStringLiteral("main-window.html#file-page"));
        window.ShowBackstage(false);

        {
            TNewMovie_frm editor(MovieEditorOptions{}, &window);
            editor.show();
            auto *title = editor.findChild<QLineEdit *>(QStringLiteral("edMediaTitle"));
            QVERIFY(title);
            QCOMPARE(pageOfF1(title), QStringLiteral("editing.html"));
            // The editor's own help command answers alike.
            m_opened.clear();
            auto *help = editor.findChild<QAction *>(QStringLiteral("actHelp"));
            QVERIFY(help);
            help->trigger();
            QCOMPARE(openedPage(), QStringLiteral("editing.html"));
            editor.reject();
        }
        {
            TIMDBSearchMovieForm query(false, &window);
            query.show();
            auto *search = query.findChild<QLineEdit *>();
            QVERIFY(search);
            QCOMPARE(pageOfF1(search), QStringLiteral("adding-movies.html#by-title"));
            QCOMPARE(pageOfF1(&query), QStringLiteral("adding-movies.html#by-title"));
            query.reject();
        }
        {
            MainWindowOptions options;
            TOptions_frm dialog(&window, m_dm->MainConnection, options);
            dialog.show();
            QCOMPARE(pageOfF1(dialog.pages()->tabBar()), QStringLiteral("options.html"));
            QCOMPARE(pageOfF1(dialog.sortWordInput()), QStringLiteral("options.html"));
            dialog.reject();
        }
        // With a modifier F1 is another key (Ctrl+F1 minimizes the ribbon).
        m_opened.clear();
        pressF1(window.navigationTree(), Qt::ShiftModifier);
        QVERIFY(m_opened.isEmpty());
        QVERIFY(m_ui.messages.isEmpty());
        window.close();
    }

    // The ribbon's "?" and the File page's buttons: the guide's start page and the maker's pages.
    void helpButtons()
    {
        TMainFormRNZ_frm window;
        window.show();
        window.ribbon()->helpButton()->click();
        QCOMPARE(openedPage(), QStringLiteral("index.html"));

        window.ShowBackstage(true);
        auto button = [&](const char *name) {
            return window.backstage()->findChild<QPushButton *>(QLatin1String(name));
        };
        m_opened.clear();
        button("bHelpFile")->click();
        QCOMPARE(openedPage(), QStringLiteral("index.html"));
        QCOMPARE(button("bHelpFile")->text(), GetText(Txt::HelpFileButton));

        // Without addresses in the settings the buttons say so and open nothing.
        m_opened.clear();
        button("bOnlineSupport")->click();
        button("bHomePage")->click();
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(m_ui.messages.size(), 2);
        QCOMPARE(m_ui.messages.at(0).text, GetText(Txt::NoSupportAddress));
        QCOMPARE(m_ui.messages.at(1).text, GetText(Txt::NoHomePageAddress));

        WriteSettingString(QStringLiteral("SupportAddress"), QString(), QStringLiteral("https://support.example/"));
        WriteSettingString(QStringLiteral("HomePageAddress"), QString(), QStringLiteral("https://home.example/"));
        button("bOnlineSupport")->click();
        button("bHomePage")->click();
        QCOMPARE(m_opened, (QList<QUrl>{QUrl(QStringLiteral("https://support.example/")),
                                        QUrl(QStringLiteral("https://home.example/"))}));
        window.close();
    }
};

RN_GUI_TEST_MAIN(TestGuiHelp)
#include "tst_gui_help.moc"
