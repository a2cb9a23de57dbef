#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Help.h"
#include "core/LanguageTexts.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>

namespace {

// A class of the source tree: its name, its base classes and whether its own declaration names a
// help page (and which).
struct DeclaredClass
{
    QString name;
    QStringList bases;
    QString page;
    bool hasQObject = false;
};

// The body of the class declaration that starts at open (its "{"), up to the matching "}".
QString classBody(const QString &text, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('{'))
            ++depth;
        else if (text.at(i) == QLatin1Char('}') && --depth == 0)
            return text.mid(open, i - open + 1);
    }
    return text.mid(open);
}

QList<DeclaredClass> declaredClasses(const QString &text)
{
    static const QRegularExpression declaration(QStringLiteral("\\bclass\\s+(\\w+)\\s*(?:final\\s*)?:\\s*([^{;]+)\\{"));
    static const QRegularExpression base(QStringLiteral("(?:public|protected|private)\\s+([\\w:]+)"));
    static const QRegularExpression pageInfo(
        QStringLiteral("Q_CLASSINFO\\(\\s*\"HelpPage\"\\s*,\\s*\"([^\"]*)\"\\s*\\)"));
    QList<DeclaredClass> classes;
    auto it = declaration.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        DeclaredClass declared{match.captured(1), {}, {}, false};
        auto bases = base.globalMatch(match.captured(2));
        while (bases.hasNext())
            declared.bases << bases.next().captured(1);
        const QString body = classBody(text, match.capturedEnd() - 1);
        // Only the class's own lines: a nested class's page is its own.
        QString own = body.mid(1);
        static const QRegularExpression nested(QStringLiteral("\\bclass\\s+\\w+[^;]*\\{"));
        if (const qsizetype inner = own.indexOf(nested); inner >= 0)
            own.truncate(inner);
        declared.hasQObject = own.contains(QStringLiteral("Q_OBJECT"));
        if (const auto page = pageInfo.match(own); page.hasMatch())
            declared.page = page.captured(1);
        classes << declared;
    }
    return classes;
}

// The windows and dialogs among the classes, each with the help page it names or inherits
// (empty when none). A window is a class that derives, directly or through classes of the tree,
// from a top-level widget class of Qt, or that bears the window name "T..._frm" (the content forms
// embedded in the main window).
QMap<QString, QString> windowPages(const QList<DeclaredClass> &classes)
{
    static const QSet<QString> windowBases = {QStringLiteral("QDialog"), QStringLiteral("QMainWindow"),
                                              QStringLiteral("QWizard"), QStringLiteral("QMessageBox")};
    QMap<QString, DeclaredClass> byName;
    for (const DeclaredClass &declared : classes)
        byName.insert(declared.name, declared);
    std::function<bool(const QString &)> isWindow = [&](const QString &name) {
        if (windowBases.contains(name) || name.endsWith(QLatin1String("_frm")))
            return true;
        const auto found = byName.constFind(name);
        return found != byName.constEnd() && std::any_of(found->bases.begin(), found->bases.end(), isWindow);
    };
    // The page a class answers with: its own, else its first base's (as the meta-object does).
    std::function<QString(const QString &)> pageOf = [&](const QString &name) {
        const auto found = byName.constFind(name);
        if (found == byName.constEnd())
            return QString();
        if (!found->page.isEmpty())
            return found->hasQObject ? found->page : QString();
        return found->bases.isEmpty() ? QString() : pageOf(found->bases.first());
    };
    QMap<QString, QString> pages;
    for (const DeclaredClass &declared : classes) {
        if (isWindow(declared.name))
            pages.insert(declared.name, pageOf(declared.name));
    }
    return pages;
}

QString sourceDir()
{
    return qEnvironmentVariable("REELNEST_SOURCE_DIR");
}

QString shippedGuide()
{
    return sourceDir() + QStringLiteral("/data/help/");
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QSet<QString> anchorsOf(const QString &html)
{
    static const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]+)\""));
    QSet<QString> anchors;
    auto it = id.globalMatch(html);
    while (it.hasNext())
        anchors.insert(it.next().captured(1));
    return anchors;
}

// Empty when page ("file.html" or "file.html#anchor") exists in the guide; otherwise what is wrong.
QString pageProblem(const QString &page, const QString &fromPage = QString())
{
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    QString file = hash < 0 ? page : page.left(hash);
    if (file.isEmpty())
        file = fromPage;
    const QString path = QDir::cleanPath(shippedGuide() + file);
    if (!path.startsWith(QDir::cleanPath(shippedGuide())) || !QFileInfo::exists(path))
        return QStringLiteral("no file %1").arg(file);
    if (hash >= 0 && !anchorsOf(readText(path)).contains(page.mid(hash + 1)))
        return QStringLiteral("no anchor %1 in %2").arg(page.mid(hash + 1), file);
    return QString();
}

class PagedWindow : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "editing.html#covers")
};

class DerivedWindow : public PagedWindow
{
    Q_OBJECT
};

class OwnPageWindow : public PagedWindow
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "persons.html")
};

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

    RecordingUserInterface m_ui;
    QList<QUrl> m_opened;
    bool m_browserAnswers = true;

private slots:
    void initTestCase()
    {
        QVERIFY(!sourceDir().isEmpty());
        QVERIFY(LoadLanguageTexts() == TranslationLoad::Loaded);
        SetAddressOpener([this](const QUrl &address) {
            m_opened << address;
            return m_browserAnswers;
        });
    }

    void init()
    {
        QSettings(QStringLiteral("Virelon"), QStringLiteral("Reelnest")).clear();
        m_opened.clear();
        m_ui.messages.clear();
        m_browserAnswers = true;
    }

    // The window list is read from the tree, so a window added without a page fails here.
    void everyWindowNamesAGuidePage_data()
    {
        QTest::addColumn<QString>("page");
        QList<DeclaredClass> classes;
        QDirIterator files(sourceDir() + QStringLiteral("/src"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (QFileInfo(path).dir().dirName() == QLatin1String("windows"))
                classes << declaredClasses(readText(path));
        }
        const QMap<QString, QString> pages = windowPages(classes);
        // The scan must see the windows at all: the main window and a dialog of a content form.
        QVERIFY(pages.contains(QStringLiteral("TMainFormRNZ_frm")));
        QVERIFY(pages.contains(QStringLiteral("TIMDBSearchMovieForm")));
        for (auto it = pages.begin(); it != pages.end(); ++it)
            QTest::newRow(qPrintable(it.key())) << it.value();
    }

    void everyWindowNamesAGuidePage()
    {
        QFETCH(QString, page);
        QVERIFY2(!page.isEmpty(),
                 "the class names no help page: add Q_CLASSINFO(\"HelpPage\", \"PAGE.html\") after Q_OBJECT");
        const QString problem = pageProblem(page);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The scan itself: what counts as a window, and what counts as naming a page.
    void windowScan_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("page"); // "-": not a window

        QTest::newRow("dialog without page") << "class TNew_frm : public QDialog\n{\n    Q_OBJECT\n};"
                                             << "TNew_frm"
                                             << "";
        QTest::newRow("wizard with page")
            << "class Import : public QWizard {\n Q_OBJECT\n Q_CLASSINFO(\"HelpPage\", \"import.html\")\n};"
            << "Import"
            << "import.html";
        QTest::newRow("page without Q_OBJECT is not seen")
            << "class Box : public QDialog { Q_CLASSINFO(\"HelpPage\", \"a.html\") };"
            << "Box"
            << "";
        QTest::newRow("second base, final") << "class TUp_frm final : public QDialog, public View\n{\n Q_OBJECT "
                                               "Q_CLASSINFO(\"HelpPage\", \"b.html\")\n};"
                                            << "TUp_frm"
                                            << "b.html";
        QTest::newRow("through a window base")
            << "class Base : public QDialog { Q_OBJECT Q_CLASSINFO(\"HelpPage\", \"c.html\") };\n"
               "class Child : public Base { Q_OBJECT };"
            << "Child"
            << "c.html";
        QTest::newRow("content form") << "class TPane_frm : public QWidget { Q_OBJECT };"
                                      << "TPane_frm"
                                      << "";
        QTest::newRow("nested class's page is not the outer one's")
            << "class Outer : public QDialog {\n Q_OBJECT\n class Inner : public QObject { Q_OBJECT "
               "Q_CLASSINFO(\"HelpPage\", \"d.html\") };\n};"
            << "Outer"
            << "";
        QTest::newRow("plain widget is no window") << "class Bar : public QWidget { Q_OBJECT };"
                                                   << "Bar"
                                                   << "-";
    }

    void windowScan()
    {
        QFETCH(QString, source);
        QFETCH(QString, name);
        QFETCH(QString, page);
        const QMap<QString, QString> pages = windowPages(declaredClasses(source));
        if (page == QLatin1String("-")) {
            QVERIFY(!pages.contains(name));
            return;
        }
        QVERIFY(pages.contains(name));
        QCOMPARE(pages.value(name), page);
    }

    void everyLinkOfTheGuideResolves_data()
    {
        QTest::addColumn<QString>("page");
        const QStringList pages = QDir(shippedGuide()).entryList({QStringLiteral("*.html")}, QDir::Files);
        QVERIFY(pages.contains(QString::fromLatin1(HelpStartPage)));
        for (const QString &page : pages)
            QTest::newRow(qPrintable(page)) << page;
    }

    void everyLinkOfTheGuideResolves()
    {
        QFETCH(QString, page);
        static const QRegularExpression link(QStringLiteral("\\b(?:href|src)=\"([^\"]*)\""));
        const QString html = readText(shippedGuide() + page);
        QVERIFY(html.contains(QStringLiteral("href=\"reelnest.css\"")));
        QStringList problems;
        auto it = link.globalMatch(html);
        while (it.hasNext()) {
            const QString target = it.next().captured(1);
            if (target.contains(QStringLiteral("://")) || target.startsWith(QLatin1String("mailto:")))
                continue;
            if (const QString problem = pageProblem(target, page); !problem.isEmpty())
                problems << target + QStringLiteral(": ") + problem;
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    // The nearest class or parent that names a page wins; nothing named gives the start page.
    void pageOfTheFocus()
    {
        PagedWindow paged;
        DerivedWindow derived;
        OwnPageWindow own;
        QObject childOfOwn(&own);
        QObject grandchild(&childOfOwn);
        QObject orphan;
        QCOMPARE(HelpPageFor(&paged), QStringLiteral("editing.html#covers"));
        QCOMPARE(HelpPageFor(&derived), QStringLiteral("editing.html#covers"));
        QCOMPARE(HelpPageFor(&grandchild), QStringLiteral("persons.html"));
        QCOMPARE(HelpPageFor(&orphan), QString::fromLatin1(HelpStartPage));
        QCOMPARE(HelpPageFor(nullptr), QString::fromLatin1(HelpStartPage));
    }

    void pageAddresses()
    {
        const QUrl start = HelpPageUrl(QString());
        QCOMPARE(start, QUrl::fromLocalFile(HelpFolder() + QStringLiteral("index.html")));
        const QUrl anchored = HelpPageUrl(QStringLiteral("editing.html#lookup-lists"));
        QCOMPARE(anchored.fragment(), QStringLiteral("lookup-lists"));
        QCOMPARE(anchored.toLocalFile(), HelpFolder() + QStringLiteral("editing.html"));
        // The guide the tests open is the one the build put beside the program.
        QVERIFY(QFileInfo::exists(start.toLocalFile()));
    }

    void openingThePages()
    {
        QVERIFY(OpenHelp(QStringLiteral("server.html#security-lst")));
        QCOMPARE(m_opened, QList<QUrl>{HelpPageUrl(QStringLiteral("server.html#security-lst"))});
        QVERIFY(m_ui.messages.isEmpty());

        // A page that is not installed is not handed to the browser: the user is told.
        QVERIFY(!OpenHelp(QStringLiteral("no-such-page.html")));
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_ui.messages.size(), 1);
        QCOMPARE(m_ui.messages.first().text, GetTextWithArg(Txt::HelpNotInstalled, HelpFolder()));

        // No browser took it: said too, instead of nothing happening.
        m_browserAnswers = false;
        QVERIFY(!OpenHelp());
        QCOMPARE(m_ui.messages.size(), 2);
        QVERIFY(m_ui.messages.last().text.startsWith(HelpPageUrl(QString()).toDisplayString()));
    }

    void makerPages_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("support");
        QTest::addColumn<int>("missingText");
        QTest::newRow("online support") << "SupportAddress" << true << int(Txt::NoSupportAddress);
        QTest::newRow("home page") << "HomePageAddress" << false << int(Txt::NoHomePageAddress);
    }

    void makerPages()
    {
        QFETCH(QString, setting);
        QFETCH(bool, support);
        QFETCH(int, missingText);
        const auto open = support ? &OpenSupportPage : &OpenHomePage;

        // Empty by default (and blank counts as empty): the user is told, nothing opens.
        for (const QString &value : {QString(), QStringLiteral("   ")}) {
            if (!value.isNull())
                WriteSettingString(setting, QString(), value);
            QVERIFY(!open());
            QVERIFY(m_opened.isEmpty());
            QCOMPARE(m_ui.messages.size(), value.isNull() ? 1 : 2);
            QCOMPARE(m_ui.messages.last().text, GetText(missingText));
        }

        WriteSettingString(setting, QString(), QStringLiteral(" https://reelnest.example/help "));
        QVERIFY(open());
        QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://reelnest.example/help"))});
    }
};

RN_TEST_MAIN(TestHelp)
#include "tst_help.moc"
