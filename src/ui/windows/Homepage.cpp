/*
 * Builds the home page as a scrolling two-column body inserted into the content placeholder: task
 * links that only emit signals for the window, and sections filled from the open collection.
 * RefreshInfo fills the backup status, date, spotlight person, four latest additions, statistics
 * and database size; it runs at construction and on each change notice from the data module. The
 * news feed is first read from a zero-delay timer and afterwards on each refresh. Clicks on
 * pictures reach eventFilter and open a preview; closing the page stores the startup checkbox.
 */
#include "ui/windows/Homepage.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "database/Backup.h"
#include "database/DM1_u.h"
#include "database/ImageStore.h"
#include "editing/windows/NewPerson.h"
#include "online/NewsFeed.h"
#include "reports/windows/PicPrev.h"
#include "ui/HomepageInfo.h"
#include "ui/Navigation.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Text colour of the last-backup line when the backup counts as stale.
const QColor kMaroon(128, 0, 0);
// Boxes the cover and portrait pictures are scaled into.
const QSize kCoverSize(100, 144);
const QSize kPersonSize(90, 120);

// The inline style hides the underline; the text is escaped so titles with < or & show literally.
QString linkHtml(const QString &text)
{
    return QStringLiteral("<a href=\"#\" style=\"text-decoration:none\">%1</a>").arg(text.toHtmlEscaped());
}

// Links are underlined while the mouse is over them.
class HoverLink : public QLabel
{
public:
    explicit HoverLink(QWidget *parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::RichText);
        setCursor(Qt::PointingHandCursor);
    }
    void setLinkText(const QString &text)
    {
        m_text = text;
        setText(linkHtml(text));
    }

protected:
    // Dropping the inline style lets the default link underline show while hovered.
    void enterEvent(QEnterEvent *event) override
    {
        setText(QStringLiteral("<a href=\"#\">%1</a>").arg(m_text.toHtmlEscaped()));
        QLabel::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        // Restores the plain look from the text kept by setLinkText.
        setText(linkHtml(m_text));
        QLabel::leaveEvent(event);
    }

private:
    QString m_text;
};

QPixmap pictureOf(const QByteArray &data, const QSize &box)
{
    QImage image;
    // An empty array is passed as a null QVariant rather than as empty bytes.
    LoadJpegField(image, data.isEmpty() ? QVariant() : QVariant(data));
    if (image.isNull())
        return QPixmap();
    // Keeps the aspect ratio inside the box: a 400 by 600 cover in the 100 by 144 box scales by
    // the smaller factor, 0.24, to 96 by 144.
    return QPixmap::fromImage(image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QFrame *section(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

} // namespace

THomepage_frm::THomepage_frm(QWidget *parent)
    : TContentPlaceholder_frm(GetText(1558), parent)
    , m_alwaysStart(new QCheckBox(GetText(1589), this))
    , m_lastBackup(new QLabel(this))
{
    setObjectName(QStringLiteral("THomepage_frm"));
    m_alwaysStart->setObjectName(QStringLiteral("cbAlwaysStartWithHomepage"));
    // The collection's summary follows what this program or another client wrote.
    if (HasDM1())
        connect(&DM1().notifier, &ChangeNotifier::changed, this, &THomepage_frm::RefreshInfo);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body grows with the viewport and scrolls only when the content is larger.
    scroll->setWidgetResizable(true);
    auto *body = new QWidget(scroll);
    scroll->setWidget(body);
    auto *columns = new QHBoxLayout(body);

    // Tasks.
    auto *tasks = new QVBoxLayout;
    tasks->addWidget(header(QStringLiteral("lHeader1"), 1551));
    // Task links only emit signals; the page itself opens nothing for them.
    tasks->addWidget(link(QStringLiteral("lAdd1"), GetText(1552), [this] { emit addByTitleRequested(); }));
    tasks->addWidget(link(QStringLiteral("lAdd2"), GetText(1553), [this] { emit addByScanningRequested(); }));
    tasks->addWidget(link(QStringLiteral("lAdd3"), GetText(1580), [this] { emit addWantedItemRequested(); }));
    tasks->addSpacing(12);
    tasks->addWidget(header(QStringLiteral("lHeader2"), 1555));
    tasks->addWidget(link(QStringLiteral("lFind1"), GetText(1582), [this] { emit nodeRequested(MoviesNode); }));
    tasks->addWidget(link(QStringLiteral("lFind2"), GetText(1583), [this] { emit nodeRequested(LoansNode); }));
    tasks->addSpacing(12);
    tasks->addWidget(header(QStringLiteral("lHeader3"), 1584));
    tasks->addWidget(link(QStringLiteral("lReports1"), GetText(1585), [this] { emit nodeRequested(StatisticsNode); }));
    tasks->addWidget(link(QStringLiteral("lReports2"), GetText(1586), [this] { emit nodeRequested(ReportsNode); }));
    tasks->addSpacing(12);
    tasks->addWidget(header(QStringLiteral("lBackupHeader"), 241));
    m_lastBackup->setObjectName(QStringLiteral("lLastBackup"));
    m_lastBackup->setWordWrap(true);
    tasks->addWidget(m_lastBackup);
    // false asks for a backup and true for a restore over the same signal.
    tasks->addWidget(link(QStringLiteral("lPerformBackup"), GetText(242), [this] { emit backupRequested(false); }));
    tasks->addWidget(link(QStringLiteral("lPerformRestore"), GetText(1841), [this] { emit backupRequested(true); }));
    // Pushes the startup checkbox to the bottom of the column.
    tasks->addStretch(1);
    tasks->addWidget(m_alwaysStart);
    columns->addLayout(tasks);
    columns->addSpacing(16);

    // Collection information, latest additions, spotlight and news.
    auto *info = new QVBoxLayout;
    QFrame *status = section(body);
    auto *statusLayout = new QVBoxLayout(status);
    statusLayout->addWidget(header(QStringLiteral("lCollectionInformationHeader"), 104));
    m_today = new QLabel(status);
    m_today->setObjectName(QStringLiteral("lToday"));
    statusLayout->addWidget(m_today);
    statusLayout->addWidget(header(QStringLiteral("lStatisticsHeader"), 1588));
    m_statistics = new QLabel(status);
    m_statistics->setObjectName(QStringLiteral("lStatistics"));
    statusLayout->addWidget(m_statistics);
    m_databaseSize = new QLabel(status);
    m_databaseSize->setObjectName(QStringLiteral("lDatabaseSize"));
    statusLayout->addWidget(m_databaseSize);
    info->addWidget(status);

    QFrame *additions = section(body);
    auto *additionsLayout = new QGridLayout(additions);
    additionsLayout->addWidget(header(QStringLiteral("lLatestAdditionsHeader"), 1587), 0, 0, 1, 4);
    // Four fixed slots; RefreshInfo shows as many as there are additions and hides the rest.
    for (int n = 0; n < 4; ++n) {
        auto *cover = new QLabel(additions);
        cover->setObjectName(QStringLiteral("imgLatestAddition%1").arg(n + 1));
        cover->setFixedSize(kCoverSize);
        cover->setAlignment(Qt::AlignCenter);
        cover->setCursor(Qt::PointingHandCursor);
        // Clicks on a cover are caught in eventFilter to show the full-size picture.
        cover->installEventFilter(this);
        auto *title = new QLabel(additions);
        title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QLabel *more = link(QStringLiteral("lLatestAdditionOpen%1").arg(n + 1), GetText(1579), [this, n] {
            // Reads the medium id at click time, so the link follows the latest refresh; -1,
            // stored for an empty slot or returned as value()'s default, means nothing to open.
            if (const double media = m_additionMedia.value(n, -1); media >= 0)
                emit editMediaRequested(media);
        });
        additionsLayout->addWidget(cover, 1, n, Qt::AlignHCenter);
        additionsLayout->addWidget(title, 2, n, Qt::AlignHCenter | Qt::AlignTop);
        additionsLayout->addWidget(more, 3, n, Qt::AlignHCenter);
        m_covers << cover;
        m_additionTitles << title;
        m_additionLinks << more;
    }
    m_noAdditions = new QLabel(GetText(Txt::EmptyMoviesHint), additions);
    m_noAdditions->setWordWrap(true);
    additionsLayout->addWidget(m_noAdditions, 4, 0, 1, 4);
    info->addWidget(additions);

    QFrame *spotlight = section(body);
    m_spotlightSection = spotlight;
    auto *spotlightLayout = new QGridLayout(spotlight);
    spotlightLayout->addWidget(header(QStringLiteral("lPersonSpotlightHeader"), 1635), 0, 0, 1, 2);
    m_spotlightPicture = new QLabel(spotlight);
    m_spotlightPicture->setObjectName(QStringLiteral("imgPersonSpotlight"));
    m_spotlightPicture->setFixedSize(kPersonSize);
    m_spotlightPicture->setAlignment(Qt::AlignCenter);
    m_spotlightPicture->installEventFilter(this);
    // The spotlight links start empty; showSpotlight sets their text.
    m_spotlightName = link(QStringLiteral("lPersonSpotlightName"), QString(), [this] {
        if (m_personId >= 0)
            emit personMoviesRequested(m_personId);
    });
    m_spotlightBirth = link(QStringLiteral("lPersonSpotlightBirthYear"), QString(), [this] {
        if (!m_birthYear.isEmpty())
            emit personsBornRequested(m_birthYear);
    });
    m_spotlightBio = new QLabel(spotlight);
    m_spotlightBio->setObjectName(QStringLiteral("lPersonSpotlightBio"));
    m_spotlightBio->setWordWrap(true);
    m_spotlightBio->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Passing false makes this connection automatic rather than queued; when EditPerson returns
    // true the spotlight is read again so the edits show.
    m_spotlightMore = link(
        QStringLiteral("lPersonSpotlightOpen"), GetText(1579),
        [this] {
            if (m_personId >= 0 && EditPerson(this, m_personId))
                showSpotlight();
        },
        false);
    auto *personText = new QVBoxLayout;
    personText->addWidget(m_spotlightName);
    personText->addWidget(m_spotlightBirth);
    personText->addWidget(m_spotlightBio, 1);
    personText->addWidget(m_spotlightMore);
    spotlightLayout->addWidget(m_spotlightPicture, 1, 0, Qt::AlignTop);
    spotlightLayout->addLayout(personText, 1, 1);
    spotlightLayout->setColumnStretch(1, 1);
    info->addWidget(spotlight);

    QFrame *news = section(body);
    auto *newsLayout = new QVBoxLayout(news);
    m_newsHeader = header(QStringLiteral("lLatestNewsHeader"), 1294);
    newsLayout->addWidget(m_newsHeader);
    for (int k = 0; k < 4; ++k) {
        QLabel *item = link(
            QStringLiteral("lRSS%1").arg(k + 1), QString(),
            [this, k] {
                // Each item's address is kept in its tooltip by loadNews and is opened only when
                // IsOpenableNewsLink accepts it.
                const QString address = m_news.at(k)->toolTip();
                if (IsOpenableNewsLink(address))
                    QDesktopServices::openUrl(QUrl(address));
            },
            false);
        // Hidden until loadNews has an entry for it.
        item->setVisible(false);
        m_news << item;
        newsLayout->addWidget(item);
    }
    // No feed is built in: without an address the section would only ever be a heading.
    news->setVisible(ReadOptionBool(Option::ShowRss) && !ReadOptionString(Option::RssFeed).isEmpty());
    info->addWidget(news);
    info->addStretch(1);
    columns->addLayout(info, 1);

    // Index 1 places the scroll area after the placeholder's first item.
    contentLayout()->insertWidget(1, scroll, 1);
    // The page fills the area; the placeholder's closing stretch gives way.
    contentLayout()->setStretch(contentLayout()->count() - 1, 0);
    // The startup setting defaults to true when it was never stored.
    m_alwaysStart->setChecked(ReadSettingBool(QStringLiteral("HomepageStartup"), QString(), true));
    RefreshInfo();
    // The feed is fetched once the page is up, so a slow one does not hold back the rest.
    QTimer::singleShot(0, this, [this] {
        // Skipped if the feed was already loaded before the timer fired.
        if (!m_newsLoaded)
            loadNews();
    });
}

QLabel *THomepage_frm::header(const QString &name, int text)
{
    auto *label = new QLabel(GetText(text), this);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    // Bold and 15% larger: a 9-point base font becomes 10.35 points.
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    return label;
}

QLabel *THomepage_frm::link(const QString &name, const QString &text, std::function<void()> onClick, bool queued)
{
    auto *label = new HoverLink(this);
    label->setObjectName(name);
    label->setLinkText(text);
    // With queued set, the click handler runs from the event loop after the label's own handling
    // has returned.
    connect(label, &QLabel::linkActivated, this, std::move(onClick),
            queued ? Qt::QueuedConnection : Qt::AutoConnection);
    return label;
}

void THomepage_frm::refreshLastBackup()
{
    // The status comes from the backup time stored for the current database file, judged against
    // now.
    const LastBackupStatus status =
        DescribeLastBackup(LastBackupSetting(GetCurrentDatabaseFileName()), QDateTime::currentDateTime());
    m_lastBackup->setText(status.text);
    QPalette palette = m_lastBackup->palette();
    // Falls back to the page's own text colour, so a line that was stale turns normal again after
    // a backup.
    palette.setColor(QPalette::WindowText, status.stale ? kMaroon : this->palette().color(QPalette::WindowText));
    m_lastBackup->setPalette(palette);
}

void THomepage_frm::RefreshInfo()
{
    // Backup status and date are set even without a data module; everything below needs the open
    // collection.
    refreshLastBackup();
    m_today->setText(QLocale().toString(QDate::currentDate(), QLocale::LongFormat));
    if (!HasDM1())
        return;
    FbConnection &db = DM1().MainConnection;

    // Seeded from the clock, so each refresh may pick a different person.
    QRandomGenerator random(quint32(QDateTime::currentMSecsSinceEpoch()));
    const SpotlightPerson person = PickSpotlightPerson(db, random);
    m_personId = person.personId;
    // showSpotlight reads the person's details again by id and may clear the choice.
    showSpotlight();

    const QList<LatestAddition> latest = ReadLatestAdditions(db);
    m_additionMedia.clear();
    m_additionCovers.clear();
    for (int n = 0; n < 4; ++n) {
        const bool shown = n < latest.size();
        // Empty slots get -1 and no cover, so media from an earlier refresh cannot be opened from
        // them.
        m_additionMedia << (shown ? latest.at(n).mediaId : -1.0);
        m_additionCovers << (shown ? latest.at(n).cover : QByteArray());
        const QPixmap cover = shown ? pictureOf(latest.at(n).cover, kCoverSize) : QPixmap();
        m_covers.at(n)->setPixmap(cover);
        // When the cover cannot be decoded, the slot shows the media type as text instead.
        m_covers.at(n)->setText(shown && cover.isNull() ? latest.at(n).mediaType : QString());
        m_covers.at(n)->setVisible(shown);
        const QString title = shown ? latest.at(n).title : QString();
        QLabel *titleLabel = m_additionTitles.at(n);
        // Elided to the cover width plus 20, that is 120 pixels; the full title stays in the
        // tooltip.
        titleLabel->setText(titleLabel->fontMetrics().elidedText(title, Qt::ElideRight, kCoverSize.width() + 20));
        titleLabel->setToolTip(title);
        m_additionTitles.at(n)->setVisible(shown);
        m_additionLinks.at(n)->setVisible(shown);
    }
    m_noAdditions->setVisible(latest.isEmpty());

    QStringList lines = BriefStatisticsLines(ReadCollectionSummary(db), ReadOptionString(Option::CurrencyString));
    // Drops lines that came back empty so no blank rows appear.
    lines.removeAll(QString());
    m_statistics->setText(lines.join(QLatin1Char('\n')));
    const QString size = DatabaseSizeText(db.databaseName());
    m_databaseSize->setText(size);
    // The size line hides when no size text is available.
    m_databaseSize->setVisible(!size.isEmpty());
    // Re-reads the feed only once the startup timer has loaded it, so construction reads it just
    // once.
    if (m_newsLoaded)
        loadNews();
}

void THomepage_frm::showSpotlight()
{
    // A negative id skips the read and leaves a default person.
    const SpotlightPerson person =
        m_personId >= 0 && HasDM1() ? ReadSpotlightPerson(DM1().MainConnection, m_personId) : SpotlightPerson();
    // The id is taken from what was read, so a read that yields a negative id hides the section.
    m_personId = person.personId;
    m_birthYear = person.birthYear;
    m_personPicture = person.picture;
    const bool shown = m_personId >= 0;
    // link() creates a HoverLink, which this cast relies on.
    static_cast<HoverLink *>(m_spotlightName)->setLinkText(person.name);
    m_spotlightName->setToolTip(shown ? GetText(404) + QLatin1Char(' ') + person.name : QString());
    static_cast<HoverLink *>(m_spotlightBirth)->setLinkText(person.birthYear);
    m_spotlightBirth->setToolTip(person.birthYear.isEmpty() ? QString() : GetTextWithArg(1634, person.birthYear));
    m_spotlightBio->setText(person.biography);
    m_spotlightPicture->setPixmap(pictureOf(person.picture, kPersonSize));
    m_spotlightMore->setVisible(shown);
    m_spotlightSection->setVisible(shown);
}

void THomepage_frm::loadNews()
{
    // Marked loaded first, even when the feed option is off, so later refreshes take over reading
    // it.
    m_newsLoaded = true;
    for (QLabel *item : std::as_const(m_news))
        item->setVisible(false);
    if (!ReadOptionBool(Option::ShowRss))
        return;
    QPointer<THomepage_frm> self(this);
    const QList<NewsItem> items = LoadNewsFeed(ReadOptionString(Option::RssFeed));
    // The page may have gone while the feed was read.
    if (!self)
        return;
    // Bounded by both lists: items beyond the four labels are dropped.
    for (int k = 0; k < items.size() && k < m_news.size(); ++k) {
        static_cast<HoverLink *>(m_news.at(k))->setLinkText(items.at(k).title);
        m_news.at(k)->setToolTip(items.at(k).link);
        m_news.at(k)->setVisible(true);
    }
}

void THomepage_frm::previewPicture(const QByteArray &data)
{
    QImage image;
    LoadJpegField(image, data.isEmpty() ? QVariant() : QVariant(data));
    // Undecodable or empty data opens no preview.
    if (image.isNull())
        return;
    // Runs modally and is destroyed on return.
    TPicPrev_frm preview(this);
    preview.setFirstPicture(image);
    preview.exec();
}

bool THomepage_frm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // Only the release counts, and only while a person is shown.
        if (watched == m_spotlightPicture && m_personId >= 0) {
            previewPicture(m_personPicture);
        } else if (const int n = int(m_covers.indexOf(static_cast<QLabel *>(watched))); n >= 0 && HasDM1()) {
            if (const double media = m_additionMedia.value(n, -1); media >= 0)
                previewPicture(FullSizeCover(DM1().MainConnection, media));
        }
    }
    // Events are always passed on, so the labels keep their normal handling.
    return TContentPlaceholder_frm::eventFilter(watched, event);
}

void THomepage_frm::closeEvent(QCloseEvent *event)
{
    // Stores the startup choice only when the page is closed.
    WriteSettingBool(QStringLiteral("HomepageStartup"), QString(), m_alwaysStart->isChecked());
    TContentPlaceholder_frm::closeEvent(event);
}
