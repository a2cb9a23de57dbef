#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QCoreApplication;
class QMetaObject;
class QObject;

// The user guide: HTML pages in the help/ folder of the shipped files, opened in the user's web
// browser. Every window and dialog names its page in its class declaration:
//
//     class TNewMovie_frm : public QDialog
//     {
//         Q_OBJECT
//         Q_CLASSINFO("HelpPage", "editing.html")
//
// (a page may carry an anchor: "editing.html#lookup-lists"). F1 opens the page of the innermost
// window around the focus; a class without its own page uses the one of the class it derives from.
// A test reads every window class of the tree and fails on one that names no page of the guide.

inline constexpr char HelpPageKey[] = "HelpPage";
inline constexpr char HelpStartPage[] = "index.html";

// The folder of the guide's pages, with a trailing "/".
QString HelpFolder();
// The address of a page of the guide ("editing.html", "editing.html#persons"); an empty page is the
// start page.
QUrl HelpPageUrl(const QString &page);

// Opens a page of the guide (the start page when page is empty) in the user's browser. The user is
// told when the guide is not installed or no browser opened it; the answer is false then.
bool OpenHelp(const QString &page = QString());
// The page named by the class of object or by its nearest base class; empty when none names one.
QString HelpPageOfClass(const QMetaObject *meta);
// The page of the innermost object around focus (focus itself, then its parents) that names one;
// the start page when none does.
QString HelpPageFor(const QObject *focus);
// Opens the page for focus. A window's own Help button or menu item calls OpenContextHelp(this), so
// that it opens the same page as F1 there.
bool OpenContextHelp(const QObject *focus);

// Makes F1 open the page for the object that receives it, in every window of the application.
// Installing it twice does nothing more.
void InstallContextHelp(QCoreApplication *application);

// How an address reaches the user's browser. The desktop program opens addresses with
// QDesktopServices from its start (OpenAddressesInBrowser); until then (the command-line tool,
// tests) nothing is opened and OpenHelp answers false. Tests install a recorder, or catch the
// browser's addresses with QDesktopServices::setUrlHandler.
using AddressOpener = std::function<bool(const QUrl &address)>;
void OpenAddressesInBrowser();
void SetAddressOpener(AddressOpener opener);
bool OpenAddress(const QUrl &address);

// The maker's pages the File page links to, from the settings root ("SupportAddress",
// "HomePageAddress"); empty until someone sets them.
QString SupportAddress();
QString HomePageAddress();
// Open those pages; while the address is empty the user is told so and nothing is opened.
bool OpenSupportPage();
bool OpenHomePage();
