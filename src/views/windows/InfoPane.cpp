/*
 * Builds and fills the side pane for the focused record: a movie page (with a list of a medium's
 * movies, a header with cover and ratings, tabs and a crew tree), a person page and an empty page.
 * recordFocused and markStale only restart a single-shot settle timer. When the timer fires,
 * refreshNow reads the record for the focused kind and key through DM1's main connection and hands
 * it to showMovie or showPerson, which fill every widget. m_filling is raised while the code
 * itself changes lists and tabs, so that their signals start no second read. Clickable labels go
 * through one event filter and the m_clicks table, and splitter heights are kept in m_sizes and
 * applied once the pane has a height.
 */
#include "views/windows/InfoPane.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "views/CalculatedFields.h"
#include "views/windows/ViewIcons.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

// The pane's regions, how it follows the focus and fills itself. Its menus and pictures are in
// InfoPaneActions.cpp.

namespace {

// Every focus move restarts the timer, so when moving quickly through a grid only the record the
// focus stops on is read, 150 ms after the last move.
constexpr int kSettleMs = 150;
const QSize kCoverSize(110, 158);
const QSize kPictureSize(96, 128);
const QSize kCastPictureSize(24, 32);

// Keys are doubles, and NaN stands for no record. NaN never equals itself, so two NaNs are taken
// as the same key here. Otherwise a pane showing no record would count as changed on every focus.
bool sameKey(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

QLabel *newLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The title or the name at the head of a pane; a click opens its editor.
QLabel *newHeading(QWidget *parent, const char *name)
{
    QLabel *label = newLabel(parent, name);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(true);
    // The heading is 15% larger than the label font: 9 points becomes 10.35.
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    return label;
}

// A list under a bold caption.
QWidget *newCaptionedBox(QWidget *parent, const QString &caption, QWidget *list)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    auto *label = new QLabel(caption, box);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    layout->addWidget(label);
    // The list is moved into the box, so the box owns it and lays it out under the caption.
    list->setParent(box);
    layout->addWidget(list);
    return box;
}

// A label that reads as a link: it searches or opens something when clicked.
QLabel *newLinkLabel(QWidget *parent, const char *name)
{
    QLabel *label = newLabel(parent, name);
    label->setCursor(Qt::PointingHandCursor);
    // The role, not its colour: a theme chosen later recolours the link.
    label->setForegroundRole(QPalette::Link);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    return label;
}

QTreeWidget *newList(QWidget *parent, const char *name, const QStringList &headers)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setHeaderLabels(headers);
    // Lists are flat by default; the crew list turns root decoration back on for its role
    // headings.
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A custom menu policy makes the list emit customContextMenuRequested, which the pane connects
    // to its menu slots.
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setAlternatingRowColors(true);
    // stretchColumn turns this off again for the lists that choose their own stretching column.
    list->header()->setStretchLastSection(true);
    return list;
}

// The column that takes the list's width; the others fit their contents.
void stretchColumn(QTreeWidget *list, int column)
{
    QHeaderView *header = list->header();
    // This must be off, or the last section would stretch as well as the chosen one.
    header->setStretchLastSection(false);
    for (int i = 0; i < list->columnCount(); ++i)
        header->setSectionResizeMode(i, i == column ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
}

QPlainTextEdit *newMemo(QWidget *parent, const char *name)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setReadOnly(true);
    return memo;
}

QPixmap emptyPicture(const QSize &size, const QPalette &palette)
{
    QPixmap pixmap(size);
    // Whatever drawEmptyCover leaves unpainted stays transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    ViewIcons::drawEmptyCover(&painter, pixmap.rect(), palette);
    return pixmap;
}

// A stored picture fitted into size; the placeholder when there is none or it is no picture.
QPixmap fittedPicture(const QByteArray &bytes, const QSize &size, const QPalette &palette)
{
    // A null image, from no bytes or bytes that do not decode, gives the placeholder. Otherwise
    // the image is fitted into size keeping its aspect ratio: a 200x200 image in 110x158 becomes
    // 110x110.
    const QImage image = DecodeJpegScaled(bytes, size);
    if (image.isNull())
        return emptyPicture(size, palette);
    return QPixmap::fromImage(image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QPixmap leadRolePixmap()
{
    QPixmap pixmap(ViewIcons::IconSize + 4, ViewIcons::IconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    ViewIcons::drawLeadRole(&painter, QRect(0, 0, pixmap.width(), pixmap.height()));
    return pixmap;
}

// Each list item keeps the index of its row in the pane's source list (cast, crew, episodes,
// filmography). Sorting or grouping the items therefore never loses which row an item stands for.
constexpr int kIndexRole = Qt::UserRole;

} // namespace

TInfoPane_frm::TInfoPane_frm(QWidget *parent)
    : QWidget(parent)
    , m_pages(new QStackedWidget(this))
    , m_settle(new QTimer(this))
    , m_focusedKey(qQNaN())
    , m_shownKey(qQNaN())
{
    setObjectName(QStringLiteral("InfoPane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // On a small screen the pane scrolls rather than making the main window taller than the screen.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("InfoPaneScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the scroll area's width; with the horizontal bar off, only vertical
    // scrolling remains.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_pages);
    layout->addWidget(scroll);
    buildMoviePane();
    buildPersonPane();
    // Without a record the pane shows nothing rather than empty tabs; it is the first page.
    m_emptyPage = new QWidget(m_pages);
    m_emptyPage->setObjectName(QStringLiteral("NoRecordPage"));
    m_pages->addWidget(m_emptyPage);
    m_pages->addWidget(m_moviePage);
    m_pages->addWidget(m_personPage);
    // It scrolls only up and down: narrower than its pages it would cut them.
    scroll->setMinimumWidth(m_pages->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    // Only the page shown asks for its height, so an empty pane never scrolls.
    const auto sizeByShownPage = [this] {
        for (int i = 0; i < m_pages->count(); ++i) {
            const bool shown = i == m_pages->currentIndex();
            m_pages->widget(i)->setSizePolicy(shown ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                              shown ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        }
    };
    connect(m_pages, &QStackedWidget::currentChanged, this, sizeByShownPage);
    // Run once for the initial page. The empty page was added first, so it is current at index 0.
    sizeByShownPage();

    m_settle->setSingleShot(true);
    // setSettleDelay can change this interval later.
    m_settle->setInterval(kSettleMs);
    connect(m_settle, &QTimer::timeout, this, &TInfoPane_frm::refreshNow);

    // These function members default to the desktop's file opener, a yes/no confirmation and the
    // system clipboard. They can be assigned other functions.
    openFile = [](const QString &file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
    confirmClipboardPicture = [] {
        return userInterface().showMessage(MessageKind::Confirmation, GetText(Txt::UseClipboardPictureForPerson),
                                           MessageButtons::YesNo) == MessageAnswer::Yes;
    };
    clipboardImage = [] { return QGuiApplication::clipboard()->image(); };
    // Showing empty panes sets the placeholders and the hidden or disabled widgets before any
    // record is read.
    showMovie(MoviePane());
    showPerson(PersonPane());
}

TInfoPane_frm::~TInfoPane_frm() = default;

// The pane filters the widget's events, and eventFilter runs the stored handler when the left
// button is released over the widget.
void TInfoPane_frm::onClick(QWidget *widget, std::function<void()> handler)
{
    widget->setCursor(Qt::PointingHandCursor);
    widget->installEventFilter(this);
    m_clicks.insert(widget, std::move(handler));
}

void TInfoPane_frm::buildMoviePane()
{
    m_moviePage = new QWidget(this);
    m_moviePage->setObjectName(QStringLiteral("MovieInfoBarMovie"));
    auto *layout = new QVBoxLayout(m_moviePage);
    layout->setContentsMargins(0, 0, 0, 0);
    m_movieSplitter = new QSplitter(Qt::Vertical, m_moviePage);
    m_movieSplitter->setObjectName(QStringLiteral("MovieBarSplitter"));
    m_movieSplitter->setChildrenCollapsible(false);
    layout->addWidget(m_movieSplitter);
    // The sizes are recorded only when the user drags a handle. The list height is kept only while
    // the list is visible, because the hidden list's 0 would overwrite it. The header height is
    // kept always.
    connect(m_movieSplitter, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = m_movieSplitter->sizes();
        if (!lb_Movies->isHidden())
            m_sizes.movieListHeight = sizes.value(0);
        m_sizes.movieHeaderHeight = sizes.value(1);
    });

    lb_Movies = new QListWidget(m_movieSplitter);
    lb_Movies->setObjectName(QStringLiteral("lb_Movies"));
    lb_Movies->hide(); // the media view's alone
    connect(lb_Movies, &QListWidget::currentRowChanged, this, [this](int row) {
        // m_filling covers changes the code makes itself. Row -1 comes when the list is cleared.
        if (!m_filling && row >= 0)
            lb_MoviesClick(row);
    });
    m_movieSplitter->addWidget(lb_Movies);
    m_header = buildMovieHeader();
    m_movieSplitter->addWidget(m_header);
    buildMovieTabs();
    m_movieSplitter->addWidget(pcMovieBar);

    m_crew = newList(m_movieSplitter, "CrewList", {GetText(Txt::NameCaption)});
    m_crew->setHeaderHidden(true);
    m_crew->setRootIsDecorated(true);
    m_crew->setAlternatingRowColors(false);
    connect(m_crew, &QTreeWidget::customContextMenuRequested, this, &TInfoPane_frm::crewMenu);
    connect(m_crew, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Only items with a parent are people; top-level items are role headings and open nothing.
        if (item && item->parent()) {
            m_crew->setCurrentItem(item);
            personPropertiesClick(m_crew);
        }
    });
    m_movieSplitter->addWidget(newCaptionedBox(m_movieSplitter, GetText(Txt::Crew), m_crew));
    // The list and the header (sections 0 and 1) keep their height when the splitter is resized;
    // the tabs and the crew share any change.
    for (int i = 0; i < m_movieSplitter->count(); ++i)
        m_movieSplitter->setStretchFactor(i, i >= 2 ? 1 : 0);
}

QWidget *TInfoPane_frm::buildMovieHeader()
{
    auto *header = new QWidget(m_movieSplitter);
    header->setObjectName(QStringLiteral("MovieBarHeader"));
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(4, 4, 4, 4);

    auto *coverColumn = new QVBoxLayout;
    img_MovieBar = newLabel(header, "img_MovieBar");
    // The fixed size equals kCoverSize, which fittedPicture fits the cover into.
    img_MovieBar->setFixedSize(kCoverSize);
    img_MovieBar->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    onClick(img_MovieBar, [this] { coverClicked(); });
    img_MovieBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(img_MovieBar, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The cover menu may not be set; then a right-click does nothing.
        if (m_coverArtMenu)
            m_coverArtMenu->exec(img_MovieBar->mapToGlobal(pos));
    });
    bBackCover = new QToolButton(header);
    bBackCover->setObjectName(QStringLiteral("bBackCover"));
    bBackCover->setText(GetText(Txt::BackCover));
    bBackCover->setAutoRaise(true);
    connect(bBackCover, &QToolButton::clicked, this, &TInfoPane_frm::backCoverClicked);
    coverColumn->addWidget(img_MovieBar);
    coverColumn->addWidget(bBackCover, 0, Qt::AlignHCenter);
    coverColumn->addStretch(1);
    layout->addLayout(coverColumn);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(3);
    lTBTitle = newHeading(header, "lTBTitle");
    onClick(lTBTitle, [this] {
        // On an empty pane the title is not clickable in effect: nothing is emitted.
        if (m_movie.shown)
            emit openEntryRequested();
    });
    lTBAwards = newLabel(header, "lTBAwards");

    auto *ratings = new QHBoxLayout;
    lTBIMDb = newLinkLabel(header, "lTBIMDb");
    onClick(lTBIMDb, [this] {
        if (m_movie.shown)
            emit imdbPageRequested();
    });
    imgRotten = newLabel(header, "imgRotten");
    lTBRotten = newLinkLabel(header, "lTBRotten");
    onClick(lTBRotten, [this] {
        if (m_movie.shown)
            emit reviewPageRequested();
    });
    ratings->addWidget(lTBIMDb);
    ratings->addSpacing(8);
    ratings->addWidget(imgRotten);
    ratings->addWidget(lTBRotten);
    ratings->addStretch(1);

    lTBLength = newLabel(header, "lTBLength");
    auto *stars = new QHBoxLayout;
    imgRating = newLabel(header, "imgRating");
    lRatingValue = newLabel(header, "lRatingValue");
    stars->addWidget(imgRating);
    stars->addWidget(lRatingValue);
    stars->addStretch(1);

    lTBGroup = newLinkLabel(header, "lTBGroup");
    lTBGroup->setWordWrap(true);
    onClick(lTBGroup, [this] { emit groupSearchRequested(); });
    lTBSeries = newLinkLabel(header, "lTBSeries");
    lTBSeries->setWordWrap(true);
    // The series name is taken from m_movie at the moment of the click.
    onClick(lTBSeries, [this] { emit seriesSearchRequested(m_movie.series); });

    pOnLoan = new QFrame(header);
    pOnLoan->setObjectName(QStringLiteral("pOnLoan"));
    pOnLoan->setFrameShape(QFrame::StyledPanel);
    pOnLoan->setAutoFillBackground(true);
    QPalette notice = pOnLoan->palette();
    notice.setColor(QPalette::Window, QColor(255, 236, 210));
    notice.setColor(QPalette::WindowText, QColor(90, 50, 0));
    pOnLoan->setPalette(notice);
    auto *loanLayout = new QHBoxLayout(pOnLoan);
    loanLayout->setContentsMargins(4, 2, 4, 2);
    auto *loanCaption = new QLabel(GetText(Txt::OnLoanCaption) + QLatin1Char(':'), pOnLoan);
    lOnLoanTo = newLabel(pOnLoan, "lOnLoanTo");
    lOnLoanTo->setWordWrap(true);
    loanLayout->addWidget(loanCaption);
    loanLayout->addWidget(lOnLoanTo, 1);

    lines->addWidget(lTBTitle);
    lines->addWidget(lTBAwards);
    lines->addLayout(ratings);
    lines->addWidget(lTBLength);
    lines->addLayout(stars);
    lines->addWidget(lTBGroup);
    lines->addWidget(lTBSeries);
    lines->addWidget(pOnLoan);
    lines->addStretch(1);
    layout->addLayout(lines, 1);
    return header;
}

void TInfoPane_frm::buildMovieTabs()
{
    pcMovieBar = new QTabWidget(m_movieSplitter);
    pcMovieBar->setObjectName(QStringLiteral("pcMovieBar"));
    pcMovieBar->setUsesScrollButtons(true);
    pcMovieBar->setDocumentMode(true);

    m_cast = newList(pcMovieBar, "ts_Cast",
                     {GetText(Txt::NameCaption), GetText(Txt::CharacterName), GetText(Txt::LeadRole)});
    m_cast->setIconSize(kCastPictureSize);
    m_cast->setSelectionMode(QAbstractItemView::ExtendedSelection);
    stretchColumn(m_cast, 0);
    // stretchColumn stretches the name and fits the rest; the character column then stretches too,
    // so the two share the width.
    m_cast->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The names get the pane's width: they wrap onto a second line beside the picture, and the lead
    // role is a star under a star, not a column as wide as its caption.
    m_cast->setWordWrap(true);
    m_cast->setTextElideMode(Qt::ElideNone);
    // The lead-role column shows a star icon instead of its caption, and the tooltip still gives
    // the caption.
    m_cast->headerItem()->setText(2, QString());
    m_cast->headerItem()->setIcon(2, QIcon(leadRolePixmap()));
    m_cast->headerItem()->setToolTip(2, GetText(Txt::LeadRole));
    connect(m_cast, &QTreeWidget::customContextMenuRequested, this, &TInfoPane_frm::castMenu);
    connect(m_cast, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        m_cast->setCurrentItem(item);
        personPropertiesClick(m_cast);
    });

    memo_Plot = newMemo(pcMovieBar, "memo_Plot");

    auto *episodesPage = new QWidget(pcMovieBar);
    episodesPage->setObjectName(QStringLiteral("ts_Episodes"));
    auto *episodesLayout = new QVBoxLayout(episodesPage);
    episodesLayout->setContentsMargins(0, 0, 0, 0);
    episodesLayout->setSpacing(2);
    m_episodes = newList(episodesPage, "EpisodeList",
                         {GetText(Txt::EpisodeNumber), GetText(Txt::Title), GetText(Txt::AirDate),
                          GetText(Txt::RunningTime), GetText(Txt::LastWatchedCaption)});
    stretchColumn(m_episodes, 1);
    connect(m_episodes, &QTreeWidget::customContextMenuRequested, this, &TInfoPane_frm::episodesMenu);
    // fillEpisodes hides the Play and Open buttons; they appear only once an episode is clicked.
    connect(m_episodes, &QTreeWidget::itemClicked, this, [this] {
        bPlayEpisode->show();
        bOpenEpisode->show();
    });
    connect(m_episodes, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        m_episodes->setCurrentItem(item);
        episodeDoubleClick();
    });
    auto *buttons = new QHBoxLayout;
    bPlayEpisode = new QPushButton(GetText(Txt::PlayCaption), episodesPage);
    bPlayEpisode->setObjectName(QStringLiteral("bPlayEpisode"));
    bOpenEpisode = new QPushButton(GetText(Txt::OpenCaption), episodesPage);
    bOpenEpisode->setObjectName(QStringLiteral("bOpenEpisode"));
    connect(bPlayEpisode, &QPushButton::clicked, this, &TInfoPane_frm::playEpisodeClick);
    connect(bOpenEpisode, &QPushButton::clicked, this, &TInfoPane_frm::openEpisodeClick);
    buttons->addStretch(1);
    buttons->addWidget(bPlayEpisode);
    buttons->addWidget(bOpenEpisode);
    episodesLayout->addWidget(m_episodes);
    episodesLayout->addLayout(buttons);

    memoTrivia = newMemo(pcMovieBar, "memoTrivia");
    m_techData = newList(pcMovieBar, "ts_TechData", {GetText(Txt::NameCaption), GetText(Txt::ValueCaption)});
    stretchColumn(m_techData, 1);
    m_wonAwards = newList(pcMovieBar, "ts_WonAwards",
                          {GetText(Txt::YearCaption), GetText(Txt::OrganizationCaption), GetText(Txt::AwardNameCaption),
                           GetText(Txt::CategoryCaption), GetText(Txt::AwardResultCaption)});
    stretchColumn(m_wonAwards, 2);

    // In the order of MoviePaneTab.
    pcMovieBar->addTab(m_cast, GetText(Txt::Cast));
    pcMovieBar->addTab(memo_Plot, GetText(Txt::PlotCaption));
    pcMovieBar->addTab(episodesPage, GetText(Txt::EpisodesCaption));
    pcMovieBar->addTab(memoTrivia, GetText(Txt::TriviaCaption));
    pcMovieBar->addTab(m_techData, GetText(Txt::TechnicalDataCaption));
    pcMovieBar->addTab(m_wonAwards, GetText(Txt::WonAwards));
    connect(pcMovieBar, &QTabWidget::currentChanged, this, [this] {
        // showMovie changes the tab itself under m_filling, so only a change the user makes
        // rereads.
        if (!m_filling)
            pcMovieBarChange();
    });
}

void TInfoPane_frm::buildPersonPane()
{
    m_personPage = new QWidget(this);
    m_personPage->setObjectName(QStringLiteral("MovieInfoBarPerson"));
    auto *layout = new QVBoxLayout(m_personPage);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(4, 4, 4, 4);
    imgTIBPicture = newLabel(m_personPage, "imgTIBPicture");
    imgTIBPicture->setFixedSize(kPictureSize);
    imgTIBPicture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    onClick(imgTIBPicture, [this] { personPictureClicked(); });
    auto *lines = new QVBoxLayout;
    lPIBName = newHeading(m_personPage, "lPIBName");
    onClick(lPIBName, [this] {
        if (m_person.shown)
            emit openEntryRequested();
    });
    lPIBBirthYear = newLinkLabel(m_personPage, "lPIBBirthYear");
    onClick(lPIBBirthYear, [this] {
        if (m_person.shown && !m_person.birthYear.trimmed().isEmpty())
            emit birthYearSearchRequested(m_person.birthYear.trimmed());
    });
    lines->addWidget(lPIBName);
    lines->addWidget(lPIBBirthYear);
    lines->addStretch(1);
    top->addWidget(imgTIBPicture);
    top->addLayout(lines, 1);
    layout->addLayout(top);

    m_personSplitter = new QSplitter(Qt::Vertical, m_personPage);
    m_personSplitter->setObjectName(QStringLiteral("PersonBarSplitter"));
    m_personSplitter->setChildrenCollapsible(false);
    // The biography's height is kept; the filmography takes the rest in applySizes.
    connect(m_personSplitter, &QSplitter::splitterMoved, this,
            [this] { m_sizes.personBioHeight = m_personSplitter->sizes().value(0); });
    m_personTexts = new QTabWidget(m_personSplitter);
    m_personTexts->setDocumentMode(true);
    memoPIBBio = newMemo(m_personTexts, "memoPIBBio");
    memoPIBTrivia = newMemo(m_personTexts, "memoPIBTrivia");
    m_personTexts->addTab(memoPIBBio, GetText(Txt::BiographyCaption));
    m_personTexts->addTab(memoPIBTrivia, GetText(Txt::TriviaCaption));
    m_personSplitter->addWidget(m_personTexts);

    m_filmography = newList(m_personSplitter, "Filmography", {GetText(Txt::Title), GetText(Txt::RoleCaption)});
    stretchColumn(m_filmography, 0);
    // The filter handles Return and Enter on the filmography, as well as clicks.
    m_filmography->installEventFilter(this);
    connect(m_filmography, &QTreeWidget::customContextMenuRequested, this, &TInfoPane_frm::filmographyMenu);
    connect(m_filmography, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        m_filmography->setCurrentItem(item);
        filmographyPropertiesClick();
    });
    m_personSplitter->addWidget(newCaptionedBox(m_personSplitter, GetText(Txt::Filmography), m_filmography));
    // The texts keep their height and the filmography takes any change.
    m_personSplitter->setStretchFactor(0, 0);
    m_personSplitter->setStretchFactor(1, 1);
    layout->addWidget(m_personSplitter, 1);
}

InfoPaneSizes TInfoPane_frm::sizes() const
{
    return m_sizes;
}

void TInfoPane_frm::setSizes(const InfoPaneSizes &sizes)
{
    // Stored heights are raised to usable minimums: a stored header height of 0 becomes 40.
    m_sizes = sizes;
    m_sizes.movieListHeight = std::max(20, m_sizes.movieListHeight);
    m_sizes.movieHeaderHeight = std::max(40, m_sizes.movieHeaderHeight);
    m_sizes.personBioHeight = std::max(40, m_sizes.personBioHeight);
    applySizes();
}

void TInfoPane_frm::applySizes()
{
    // The stored heights are those of the list, the header and the texts; the lists below them
    // take the rest. A splitter spreads what does not add up to its height over every section, so
    // the rest is measured first.
    const int movieHeight = m_movieSplitter->height();
    // Before the first layout the height is 0. resizeEvent applies the sizes once a real height
    // exists.
    if (movieHeight > 0) {
        // A hidden list gets no height, and the rest goes to the sections below it.
        const int list = lb_Movies->isHidden() ? 0 : m_sizes.movieListHeight;
        // For example, a height of 600, a list of 100, a header of 180 and 5-pixel handles leave
        // 600-100-180-15 = 305. The rest never drops below 80.
        const int rest =
            std::max(80, movieHeight - list - m_sizes.movieHeaderHeight - 3 * m_movieSplitter->handleWidth());
        // Three handles separate four sections. The rest splits 3 to 2: 305 gives 183 to the tabs
        // and 122 to the crew.
        m_movieSplitter->setSizes({list, m_sizes.movieHeaderHeight, rest * 3 / 5, rest - rest * 3 / 5});
    }
    const int personHeight = m_personSplitter->height();
    if (personHeight > 0) {
        // Two sections share one handle; the filmography gets what the biography leaves, at least
        // 80.
        const int rest = std::max(80, personHeight - m_sizes.personBioHeight - m_personSplitter->handleWidth());
        m_personSplitter->setSizes({m_sizes.personBioHeight, rest});
    }
}

void TInfoPane_frm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The sizes are applied only on the first resize with a height. After that the splitters keep
    // the sizes themselves.
    if (!m_sizesApplied && m_movieSplitter->height() > 0) {
        m_sizesApplied = true;
        applySizes();
    }
}

void TInfoPane_frm::showMovieList(bool shown)
{
    // Nothing happens when the list is already in the wanted state: shown while visible, or hidden
    // while hidden.
    if (lb_Movies->isHidden() != shown)
        return;
    lb_Movies->setVisible(shown);
    applySizes();
}

// --- Following the focus ---

void TInfoPane_frm::recordFocused(ViewKind kind, double key)
{
    m_focusedKind = kind;
    m_focusedKey = key;
    m_hasFocus = true;
    // Returning to the record already shown, and not stale, cancels any pending read rather than
    // reading it again.
    if (m_showsRecord && !m_stale && kind == m_shownKind && sameKey(key, m_shownKey)) {
        // Back on the record shown before the focus settled elsewhere.
        m_settle->stop();
        return;
    }
    schedule();
}

void TInfoPane_frm::forgetRecord()
{
    m_showsRecord = false;
    // The next focus, even on the same key, reads again. Position 0 is reported until a movie is
    // chosen.
    m_listIndex = -1;
}

void TInfoPane_frm::markStale()
{
    // Stale forces a read even of the same key. refreshNow also uses it to keep the media list's
    // position.
    m_stale = true;
    schedule();
}

void TInfoPane_frm::schedule()
{
    m_settle->start();
}

void TInfoPane_frm::setSettleDelay(int milliseconds)
{
    // A negative delay is taken as 0, so the read happens on the next turn of the event loop.
    m_settle->setInterval(std::max(0, milliseconds));
}

bool TInfoPane_frm::refreshPending() const
{
    return m_settle->isActive();
}

void TInfoPane_frm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // refreshNow reads nothing while the pane is hidden, so on showing, it catches up only when
    // the focus differs from what is shown or the shown record went stale.
    if (m_hasFocus && (m_stale || !m_showsRecord || m_focusedKind != m_shownKind || !sameKey(m_focusedKey, m_shownKey)))
        refreshNow();
}

void TInfoPane_frm::refreshNow()
{
    // Stopping the timer keeps a direct call from being followed by a second read when the timer
    // fires.
    m_settle->stop();
    // Hidden, the pane reads nothing; it reads when it is shown again.
    if (!m_hasFocus || !isVisible() || !HasDM1())
        return;
    const ViewKind kind = m_focusedKind;
    const double key = m_focusedKey;
    // The position is kept only when the same medium is reread because it went stale. Marking the
    // shown medium stale keeps row 2; a different medium starts at row 0.
    const bool keepPosition = m_showsRecord && m_stale && m_shownKind == kind && sameKey(key, m_shownKey);
    m_stale = false;
    m_shownKind = kind;
    m_shownKey = key;
    // A NaN key also counts as shown, so focusing NaN again does not reread it.
    m_showsRecord = true;
    if (kind == ViewKind::Persons)
        refreshPerson(key);
    else if (kind == ViewKind::Media)
        refreshMedium(key, keepPosition);
    else
        refreshMovie(key);
    // For NaN the kind's refresh has filled empty panes; the empty page then covers them.
    if (std::isnan(key))
        m_pages->setCurrentWidget(m_emptyPage);
}

void TInfoPane_frm::refreshMovie(double movieId)
{
    m_pages->setCurrentWidget(m_moviePage);
    showMovieList(false);
    m_medium = MediumMovies();
    m_listIndex = -1;
    // m_readTab records which tab's list was read with the record, so keepATabShown knows whether
    // another tab still needs its list.
    m_readTab = currentTab();
    m_movie = std::isnan(movieId) ? MoviePane() : ReadMoviePane(DM1().MainConnection, movieId, m_readTab);
    showMovie(m_movie);
}

void TInfoPane_frm::refreshMedium(double mediaId, bool keepPosition)
{
    m_pages->setCurrentWidget(m_moviePage);
    showMovieList(true);
    // The position to keep is taken before m_listIndex is reset.
    const int previous = keepPosition ? m_listIndex : -1;
    m_listIndex = -1;
    m_medium = std::isnan(mediaId) ? MediumMovies() : ReadMediumMovies(DM1().MainConnection, mediaId);
    // Clearing and refilling the list change its current row; the guard stops those changes from
    // reading a movie.
    m_filling = true;
    lb_Movies->clear();
    lb_Movies->addItems(m_medium.titles);
    m_filling = false;
    if (m_medium.titles.isEmpty()) {
        m_movie = MoviePane();
        showMovie(m_movie);
        return;
    }
    // The kept row is used only when still in range. Row 4 of a medium that now has 3 titles falls
    // back to row 0.
    lb_MoviesClick(previous >= 0 && previous < m_medium.titles.size() ? previous : 0);
}

void TInfoPane_frm::lb_MoviesClick(int position)
{
    // Reading the row already shown does nothing. refreshMedium resets m_listIndex to -1, so its
    // first call always reads.
    if (m_medium.titles.isEmpty() || position == m_listIndex || position < 0 || position >= m_medium.titles.size())
        return;
    m_readTab = currentTab();
    m_movie = ReadMediumMoviePane(DM1().MainConnection, m_medium, position, m_readTab);
    m_listIndex = position;
    m_filling = true;
    // Selecting the row here must not come back through currentRowChanged.
    lb_Movies->setCurrentRow(position);
    m_filling = false;
    showMovie(m_movie);
}

void TInfoPane_frm::chooseMovie(int position)
{
    // The selection change reaches lb_MoviesClick through the list's signal, with its range
    // checks.
    lb_Movies->setCurrentRow(position);
}

int TInfoPane_frm::movieListPosition(double mediaId) const
{
    if (!m_showsRecord || m_shownKind != ViewKind::Media || !sameKey(mediaId, m_shownKey))
        return 0;
    // With no movie chosen yet (-1), position 0 is reported.
    return std::max(0, m_listIndex);
}

double TInfoPane_frm::filmographyMovieId(double personId) const
{
    // -1 means the person is not the one shown, or no filmography row is focused.
    if (!m_showsRecord || m_shownKind != ViewKind::Persons || !sameKey(personId, m_shownKey))
        return -1;
    const FilmographyRow *row = focusedFilmographyRow();
    return row ? row->movieId : -1;
}

MoviePaneTab TInfoPane_frm::currentTab() const
{
    // With no current tab (-1) the first tab, Cast, is reported.
    return MoviePaneTab(std::max(0, pcMovieBar->currentIndex()));
}

void TInfoPane_frm::setCurrentTab(MoviePaneTab tab)
{
    pcMovieBar->setCurrentIndex(int(tab));
}

bool TInfoPane_frm::tabShown(MoviePaneTab tab) const
{
    return pcMovieBar->isTabVisible(int(tab));
}

void TInfoPane_frm::pcMovieBarChange()
{
    // The tab's list is read with the record, which is read again: a record gone meanwhile empties
    // the pane. The media view keeps the movie chosen.
    if (!m_showsRecord)
        return;
    m_stale = true;
    refreshNow();
}

// --- Filling ---

void TInfoPane_frm::showCover(const QByteArray &cover, bool shown)
{
    img_MovieBar->setPixmap(shown ? fittedPicture(cover, kCoverSize, palette()) : emptyPicture(kCoverSize, palette()));
}

void TInfoPane_frm::showMovie(const MoviePane &pane)
{
    m_filling = true;
    showCover(pane.cover, pane.shown);
    lTBTitle->setText(pane.title);
    lTBTitle->setToolTip(pane.title);
    // The awards line is blank for an empty pane, not a bare caption.
    lTBAwards->setText(pane.shown ? GetText(Txt::AwardsCaption) + QStringLiteral(": ") + pane.awards : QString());
    // A movie without an IMDb rating says nothing about it rather than "IMDb 0.0".
    const bool rated = pane.shown && QLocale().toDouble(pane.imdbRating) > 0;
    lTBIMDb->setText(rated ? QStringLiteral("IMDb ") + pane.imdbRating : QString());
    lTBIMDb->setToolTip(GetText(Txt::ImdbRatingCaption));
    imgRotten->setVisible(pane.review.icon != ReviewIcon::None);
    // The icon is hidden when there is no review icon, so the old pixmap needs no clearing.
    if (pane.review.icon != ReviewIcon::None)
        imgRotten->setPixmap(ViewIcons::reviewPixmap(pane.review.icon == ReviewIcon::From60));
    lTBRotten->setText(pane.review.text);
    lTBLength->setText(pane.length);
    imgRating->setPixmap(pane.shown ? ViewIcons::starsPixmap(pane.userRating) : QPixmap());
    lRatingValue->setText(pane.shown ? QString::number(pane.userRating) : QString());
    lTBGroup->setText(GetTextWithArg(Txt::PartOfMovieGroup, pane.group));
    lTBGroup->setVisible(!pane.group.isEmpty());
    lTBSeries->setText(GetText(Txt::SeriesNameCaption) + QStringLiteral(": ") + pane.series);
    lTBSeries->setVisible(!pane.series.isEmpty());
    lOnLoanTo->setText(pane.lendTo);
    lOnLoanTo->setToolTip(pane.onLoan ? LoanHintText(pane.lendTo) : QString());
    pOnLoan->setVisible(pane.onLoan);
    bBackCover->setEnabled(pane.shown && pane.hasBackCover);
    bBackCover->setVisible(pane.shown);
    memo_Plot->setPlainText(pane.plot);
    memoTrivia->setPlainText(pane.trivia);

    const int before = pcMovieBar->currentIndex();
    // The Episodes tab shows only with episodes, and Trivia only with non-blank trivia.
    pcMovieBar->setTabVisible(int(MoviePaneTab::Episodes), !pane.episodes.isEmpty());
    pcMovieBar->setTabVisible(int(MoviePaneTab::Trivia), !pane.trivia.trimmed().isEmpty());
    // When the current tab has just been hidden, Cast is chosen instead. m_filling keeps this from
    // starting pcMovieBarChange.
    if (before < 0 || !pcMovieBar->isTabVisible(before))
        pcMovieBar->setCurrentIndex(int(MoviePaneTab::Cast));
    else
        pcMovieBar->setCurrentIndex(before);
    // The tab now current may not be the one whose list was read with the record, so its list is
    // read here.
    keepATabShown();
    fillCast();
    fillCrew();
    fillEpisodes();
    fillTechData();
    fillWonAwards();
    m_filling = false;
}

void TInfoPane_frm::keepATabShown()
{
    const MoviePaneTab tab = currentTab();
    // Nothing is read for an empty pane or when this tab's list was already read.
    if (tab == m_readTab || !m_movie.shown)
        return;
    ReadTabList(DM1().MainConnection, m_movie, tab);
    m_readTab = tab;
}

void TInfoPane_frm::fillCast()
{
    // Sorting is off while filling, so items go in the order of the cast list.
    m_cast->setSortingEnabled(false);
    m_cast->clear();
    const QPixmap lead = leadRolePixmap();
    for (int i = 0; i < m_movie.cast.size(); ++i) {
        const CastCrewRow &row = m_movie.cast.at(i);
        auto *item = new QTreeWidgetItem(m_cast, {row.name, row.characterName, QString()});
        item->setData(0, kIndexRole, i);
        item->setIcon(0, QIcon(fittedPicture(row.picture, kCastPictureSize, palette())));
        if (row.leadRole) {
            item->setIcon(2, QIcon(lead));
            item->setToolTip(2, GetText(Txt::LeadRole));
        }
    }
    // Each movie starts in the order of its cast list; a header click sorts it after that.
    m_cast->header()->setSortIndicator(-1, Qt::AscendingOrder);
    m_cast->setSortingEnabled(true);
}

void TInfoPane_frm::fillCrew()
{
    m_crew->clear();
    QTreeWidgetItem *role = nullptr;
    for (int i = 0; i < m_movie.crew.size(); ++i) {
        const CastCrewRow &row = m_movie.crew.at(i);
        // A heading is started whenever the role name changes from the previous row, so one role
        // split across non-adjacent rows gets two headings.
        if (!role || role->text(0) != row.roleName) {
            role = new QTreeWidgetItem(m_crew, {row.roleName});
            QFont bold = role->font(0);
            bold.setBold(true);
            role->setFont(0, bold);
            // Headings are enabled but not selectable, so menus and double clicks act only on
            // people.
            role->setFlags(Qt::ItemIsEnabled);
            role->setExpanded(true);
        }
        auto *item = new QTreeWidgetItem(role, {row.name});
        item->setData(0, kIndexRole, i);
    }
    m_crew->expandAll();
}

void TInfoPane_frm::fillEpisodes()
{
    m_episodes->clear();
    for (int i = 0; i < m_movie.episodes.size(); ++i) {
        const EpisodeRow &row = m_movie.episodes.at(i);
        auto *item = new QTreeWidgetItem(m_episodes, {QString::number(row.episode), row.name, row.airDateText,
                                                      row.minutes > 0 ? QString::number(row.minutes) : QString(),
                                                      row.lastWatchedText});
        item->setData(0, kIndexRole, i);
    }
    bPlayEpisode->hide();
    bOpenEpisode->hide();
}

void TInfoPane_frm::fillTechData()
{
    m_techData->clear();
    for (const TechDataRow &row : std::as_const(m_movie.techData))
        new QTreeWidgetItem(m_techData, {row.name, row.value});
}

void TInfoPane_frm::fillWonAwards()
{
    m_wonAwards->clear();
    for (const WonAwardRow &row : std::as_const(m_movie.wonAwards))
        new QTreeWidgetItem(m_wonAwards, {row.yearText, row.organization, row.name, row.category, row.resultText});
}

void TInfoPane_frm::showPerson(const PersonPane &pane)
{
    // Without a person the placeholder picture is shown.
    imgTIBPicture->setPixmap(pane.shown ? fittedPicture(pane.picture, kPictureSize, palette())
                                        : emptyPicture(kPictureSize, palette()));
    lPIBName->setText(pane.name);
    lPIBName->setToolTip(pane.name);
    lPIBBirthYear->setText(pane.birthYear);
    lPIBBirthYear->setToolTip(GetText(Txt::BirthYearCaption));
    memoPIBBio->setPlainText(pane.bio);
    memoPIBTrivia->setPlainText(pane.trivia);
    fillFilmography();
}

void TInfoPane_frm::refreshPerson(double personId)
{
    m_pages->setCurrentWidget(m_personPage);
    m_person = std::isnan(personId) ? PersonPane() : ReadPersonPane(DM1().MainConnection, personId);
    showPerson(m_person);
}

void TInfoPane_frm::fillFilmography()
{
    m_filmography->clear();
    for (int i = 0; i < m_person.filmography.size(); ++i) {
        const FilmographyRow &row = m_person.filmography.at(i);
        auto *item = new QTreeWidgetItem(m_filmography, {FilmographyTitle(row), row.roleName});
        item->setData(0, kIndexRole, i);
    }
    // The first film is made current, so filmographyMovieId has a row before any click.
    if (m_filmography->topLevelItemCount() > 0)
        m_filmography->setCurrentItem(m_filmography->topLevelItem(0));
}

bool TInfoPane_frm::eventFilter(QObject *watched, QEvent *event)
{
    // The handler runs only when the left button is released inside the widget, so dragging off
    // cancels the click. The release is consumed either way.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const auto found = m_clicks.constFind(watched);
        if (found != m_clicks.constEnd()) {
            const auto *widget = static_cast<QWidget *>(watched);
            if (widget->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
                found.value()();
            return true;
        }
    }
    // Return or Enter on the filmography opens the focused film's properties, as a double click
    // does.
    if (watched == m_filmography && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            filmographyPropertiesClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
