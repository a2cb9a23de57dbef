#include "core/Help.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMetaClassInfo>
#include <QObject>
#include <QPointer>

namespace {

AddressOpener &addressOpener()
{
    static AddressOpener opener;
    return opener;
}

// F1 anywhere: the page of the object that receives the key. The shortcut override is accepted
// too, so that no F1 shortcut of a window takes the key first and every window answers alike.
// A key the user presses reaches the top-level QWindow first, which then hands it to the widget
// with the focus: the filter waits for that second delivery, since the window itself names no page.
class ContextHelpFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        if (watched->isWindowType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (!key->isAutoRepeat())
            OpenContextHelp(watched);
        return true;
    }
};

bool openOrSay(const QUrl &address)
{
    if (OpenAddress(address))
        return true;
    userInterface().showMessage(MessageKind::Warning, GetTextWithArg(Txt::AddressNotOpened, address.toDisplayString()),
                                MessageButtons::Ok);
    return false;
}

bool openConfigured(const QString &address, int missingText)
{
    if (address.isEmpty()) {
        userInterface().showMessage(MessageKind::Information, GetText(missingText), MessageButtons::Ok);
        return false;
    }
    return openOrSay(QUrl::fromUserInput(address));
}

} // namespace

QString HelpFolder()
{
    return QDir(GetProgramFolder()).filePath(QStringLiteral("help")) + QLatin1Char('/');
}

QUrl HelpPageUrl(const QString &page)
{
    const QString name = page.isEmpty() ? QString::fromLatin1(HelpStartPage) : page;
    const qsizetype hash = name.indexOf(QLatin1Char('#'));
    QUrl url = QUrl::fromLocalFile(HelpFolder() + (hash < 0 ? name : name.left(hash)));
    if (hash >= 0)
        url.setFragment(name.mid(hash + 1));
    return url;
}

bool OpenHelp(const QString &page)
{
    const QUrl url = HelpPageUrl(page);
    if (!QFileInfo::exists(url.toLocalFile())) {
        userInterface().showMessage(MessageKind::Warning, GetTextWithArg(Txt::HelpNotInstalled, HelpFolder()),
                                    MessageButtons::Ok);
        return false;
    }
    return openOrSay(url);
}

QString HelpPageOfClass(const QMetaObject *meta)
{
    if (!meta)
        return QString();
    const int index = meta->indexOfClassInfo(HelpPageKey); // searches the base classes too
    return index < 0 ? QString() : QString::fromLatin1(meta->classInfo(index).value());
}

QString HelpPageFor(const QObject *focus)
{
    for (const QObject *object = focus; object; object = object->parent()) {
        const QString page = HelpPageOfClass(object->metaObject());
        if (!page.isEmpty())
            return page;
    }
    return QString::fromLatin1(HelpStartPage);
}

bool OpenContextHelp(const QObject *focus)
{
    return OpenHelp(HelpPageFor(focus));
}

void InstallContextHelp(QCoreApplication *application)
{
    static QPointer<QObject> installed;
    if (!application || installed)
        return;
    installed = new ContextHelpFilter(application);
    application->installEventFilter(installed);
}

void OpenAddressesInBrowser()
{
    SetAddressOpener([](const QUrl &address) { return QDesktopServices::openUrl(address); });
}

void SetAddressOpener(AddressOpener opener)
{
    addressOpener() = std::move(opener);
}

bool OpenAddress(const QUrl &address)
{
    const AddressOpener &opener = addressOpener();
    return opener && address.isValid() && opener(address);
}

QString SupportAddress()
{
    return ReadSettingString(QStringLiteral("SupportAddress"), QString()).trimmed();
}

QString HomePageAddress()
{
    return ReadSettingString(QStringLiteral("HomePageAddress"), QString()).trimmed();
}

bool OpenSupportPage()
{
    return openConfigured(SupportAddress(), Txt::NoSupportAddress);
}

bool OpenHomePage()
{
    return openConfigured(HomePageAddress(), Txt::NoHomePageAddress);
}
