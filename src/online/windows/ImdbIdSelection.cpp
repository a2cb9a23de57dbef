/*
 * Associates a collection entry or staged import row with an online title. The constructor lays
 * out the entry heading, an optional file row, the result list and a search row, then searches the
 * given title at once. search refills the list from the robot's collection and tags each row with
 * its robot index; the search row is shown only when nothing was found, or after No Match. OK, row
 * activation, Preview and the page link all map the current row back through currentResultIndex,
 * so the rows and FRobot.MovieCollection() must change together, and only search changes them. The
 * window size is restored on construction and stored in done.
 */
#include "online/windows/ImdbIdSelection.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "core/windows/EnterKey.h"
#include "core/windows/WindowPlacement.h"
#include "database/DM1_u.h"
#include "online/TitleLookups.h"
#include "online/TitleSearch.h"
#include "online/TmdbSource.h"
#include "online/windows/ImdbPreview.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The size is kept under this key, and 420 by 360 is passed along with it.
const WindowBoundsSettings Bounds{QStringLiteral("ImdbIdSelection"), KeptBounds::Size, QSize(420, 360)};

} // namespace

TImdbIdSelection_frm::TImdbIdSelection_frm(const QString &title, const QString &year, const QString &fileName,
                                           double entryNumber, bool importRow, QWidget *parent)
    : QDialog(parent)
    , FFileName(fileName)
    , FEntryNumber(entryNumber)
    , FImportRow(importRow)
    , FResults(new QTreeWidget(this))
    , FSearchLabel(new QLabel(GetText(Txt::MovieTitle), this))
    , FSearch(new QLineEdit(title, this))
    , FGo(new QPushButton(this))
    , FNoMatch(new QPushButton(this))
    , FOk(new QPushButton(GetText(Txt::Ok), this))
{
    setObjectName(QStringLiteral("ImdbIdSelection"));
    setWindowTitle(QStringLiteral("Associate With Online Entry"));
    FGo->setText(QStringLiteral("Go"));
    FNoMatch->setText(QStringLiteral("No Match"));
    // Reads like "Alien (1979)", or just the title when the year is empty.
    auto *entry = new QLabel(year.isEmpty() ? title : QStringLiteral("%1 (%2)").arg(title, year), this);
    entry->setTextFormat(Qt::PlainText);
    QFont bold = entry->font();
    bold.setBold(true);
    entry->setFont(bold);
    auto *file = new QLabel(fileName, this);
    file->setTextFormat(Qt::PlainText);
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *showFile = new QPushButton(QStringLiteral("Show File"), this);
    auto *openFolder = new QPushButton(QStringLiteral("Open Folder"), this);
    // The file label and its two buttons are shown only when the entry has a file name.
    const bool hasFile = !fileName.isEmpty();
    for (QWidget *control :
         {static_cast<QWidget *>(file), static_cast<QWidget *>(showFile), static_cast<QWidget *>(openFolder)})
        control->setVisible(hasFile);
    // Both buttons hand a local path to the desktop's default handler: the file itself, or the
    // folder that holds it.
    connect(showFile, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(FFileName)); });
    connect(openFolder, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(FFileName).absolutePath())); });

    FResults->setColumnCount(2);
    FResults->setHeaderHidden(true);
    FResults->setRootIsDecorated(false);
    FResults->header()->setStretchLastSection(false);
    FResults->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    FResults->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    FResults->setContextMenuPolicy(Qt::CustomContextMenu);
    // Activating a row, by double click or Enter, chooses it just as OK does.
    connect(FResults, &QTreeWidget::itemActivated, this, &TImdbIdSelection_frm::OkClick);
    connect(FResults, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // No menu appears without a current row, because both of its actions need one.
        if (currentResultIndex() < 0)
            return;
        QMenu menu(this);
        menu.addAction(QStringLiteral("Preview"), this, &TImdbIdSelection_frm::PreviewClick);
        menu.addAction(QStringLiteral("Movie IMDB page"), this, &TImdbIdSelection_frm::ImdbPageClick);
        menu.exec(FResults->viewport()->mapToGlobal(at));
    });
    KeepEnterInBox(FSearch);
    // Return in the search box runs a search.
    connect(FSearch, &QLineEdit::returnPressed, this, &TImdbIdSelection_frm::GoClick);
    connect(FGo, &QPushButton::clicked, this, &TImdbIdSelection_frm::GoClick);
    connect(FNoMatch, &QPushButton::clicked, this, &TImdbIdSelection_frm::NoMatchClick);
    connect(FOk, &QPushButton::clicked, this, &TImdbIdSelection_frm::OkClick);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(FNoMatch, QDialogButtonBox::ActionRole);
    buttons->addButton(FOk, QDialogButtonBox::AcceptRole);
    buttons->addButton(GetText(Txt::Cancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // With autoDefault off, focusing these buttons does not make them default, so Return does not
    // press them.
    for (QPushButton *button : {FGo, FNoMatch, FOk})
        button->setAutoDefault(false);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(file, 1);
    fileRow->addWidget(showFile);
    fileRow->addWidget(openFolder);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(FSearchLabel);
    searchRow->addWidget(FSearch, 1);
    searchRow->addWidget(FGo);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(entry);
    layout->addLayout(fileRow);
    layout->addWidget(FResults, 1);
    layout->addLayout(searchRow);
    layout->addWidget(buttons);
    RestoreWindowPlacement(this, Bounds);
    // The first search runs before the window is shown, so it opens with results or with the
    // search row.
    search(title);
}

void TImdbIdSelection_frm::search(const QString &text)
{
    {
        // The busy cursor covers only the download; the list is filled after it is gone.
        BusyCursor busy;
        // The global source choice decides whether the movie database or the title site is
        // searched, in both cases for every kind of title.
        if (TmdbIsChosenSource())
            FRobot.DownloadTmdbTitleCollection(text, SearchEverything);
        else
            FRobot.DownloadTitleCollection(text, SearchEverything);
    }
    FResults->clear();
    const auto &results = FRobot.MovieCollection();
    for (size_t i = 0; i < results.size(); ++i) {
        const TIMDBMovie &movie = *results.at(i);
        auto *item = new QTreeWidgetItem(
            FResults, {movie.Title, movie.Year.isEmpty() ? QString() : QStringLiteral("(%1)").arg(movie.Year)});
        // The row keeps its robot index, so currentResultIndex needs no row position.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        // Titles already in the collection get a check icon.
        if (KnownHit(DM1().MainConnection, movie.Id, movie.TmdbId) == TitleKnownAs::InCollection)
            item->setIcon(0, style()->standardIcon(QStyle::SP_DialogApplyButton));
    }
    // With results, the first row is selected, No Match is offered and OK is enabled. With none,
    // No Match is hidden, OK is disabled, and the search row appears and takes focus.
    const bool found = !results.empty();
    if (found)
        FResults->setCurrentItem(FResults->topLevelItem(0));
    FNoMatch->setVisible(found);
    FOk->setEnabled(found);
    showSearchField(!found);
}

void TImdbIdSelection_frm::showSearchField(bool visible)
{
    FSearchLabel->setVisible(visible);
    FSearch->setVisible(visible);
    FGo->setVisible(visible);
    if (visible)
        FSearch->setFocus();
    else
        FResults->setFocus();
}

int TImdbIdSelection_frm::currentResultIndex() const
{
    const QTreeWidgetItem *item = FResults->currentItem();
    // Returns -1 when no row is current; every action checks for this.
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void TImdbIdSelection_frm::GoClick()
{
    // Blank or whitespace-only text is ignored. Otherwise the trimmed text is searched, so "
    // Alien " searches "Alien".
    if (!FSearch->text().trimmed().isEmpty())
        search(FSearch->text().trimmed());
}

void TImdbIdSelection_frm::NoMatchClick()
{
    // The results stay listed and can still be chosen while the search row is open.
    FNoMatch->setVisible(false);
    showSearchField(true);
}

void TImdbIdSelection_frm::OkClick()
{
    const int index = currentResultIndex();
    if (index < 0)
        return;
    const TIMDBMovie &chosen = *FRobot.MovieCollection().at(static_cast<size_t>(index));
    // The window closes only when the association succeeds; otherwise it stays open for another
    // choice.
    if (AssociateOnlineTitle(DM1().MainConnection, chosen.Id, chosen.TmdbId, FEntryNumber, FImportRow))
        accept();
}

void TImdbIdSelection_frm::PreviewClick()
{
    const int index = currentResultIndex();
    if (index < 0)
        return;
    // The preview's heading is the title, and it offers no Add button.
    ShowTitlePreview(
        *FRobot.MovieCollection().at(static_cast<size_t>(index)), [](const TIMDBMovie &movie) { return movie.Title; },
        false, this);
}

void TImdbIdSelection_frm::ImdbPageClick()
{
    const int index = currentResultIndex();
    if (index >= 0)
        QDesktopServices::openUrl(
            QUrl(ImdbTitlePageAddress(FRobot.MovieCollection().at(static_cast<size_t>(index))->Id)));
}

void TImdbIdSelection_frm::done(int result)
{
    // Runs on every way of closing (accept, reject or done), so the size is always stored.
    StoreWindowPlacement(this, Bounds);
    QDialog::done(result);
}
