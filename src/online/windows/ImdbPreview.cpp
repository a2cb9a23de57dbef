/*
 * Shows a preview of one search result. ShowTitlePreview copies the result and reads its details
 * under a busy cursor. Only if that read succeeds does it build TImdbPreview_frm, which shows the
 * cover, the main fields, the IMDb page link and a critics link that is looked up on demand. The
 * return value depends on both the Add button being offered and the window being accepted. Any
 * cover file the read left behind is deleted afterwards. The window position is restored on
 * construction and stored in done.
 */
#include "online/windows/ImdbPreview.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "core/windows/WindowPlacement.h"
#include "online/IMDBConstantsUnit.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/IMDBMovieClassUnit.h"
#include "online/IMDBRobotClassUnit.h"
#include "online/QuickAddSources.h"
#include "online/TitleSearch.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Only the window's position is kept, so no size is given.
const WindowBoundsSettings Bounds{QStringLiteral("Imdb Preview"), KeptBounds::Position, QSize()};
constexpr QSize CoverSize(140, 205);

QLabel *WrappedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Texts from web pages are shown as they read, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel *LinkLabel(const QString &caption, const QString &address, QWidget *parent)
{
    // The address and caption are both escaped, so characters such as & or < cannot break the
    // anchor markup.
    auto *label = new QLabel(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), caption.toHtmlEscaped()), parent);
    label->setOpenExternalLinks(true);
    return label;
}

// Uses the in-memory image first, then the local file, then a light gray blank. The result is
// always scaled to fit 140 by 205 with its aspect kept, so 280 by 410 becomes 140 by 205 and 300
// by 300 becomes 140 by 140.
QPixmap CoverPicture(const TIMDBMovie &movie)
{
    QPixmap picture;
    if (!movie.Cover.isNull())
        picture = QPixmap::fromImage(movie.Cover);
    else if (!movie.CoverLocalFilename.isEmpty())
        picture.load(movie.CoverLocalFilename);
    if (picture.isNull()) {
        picture = QPixmap(CoverSize);
        picture.fill(Qt::lightGray);
    }
    return picture.scaled(CoverSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QString CastNames(const TIMDBMovie &movie)
{
    QStringList names;
    for (const TIMDBMovieCast &member : movie.CastCollection)
        names << member.MoviePerson.Name;
    return names.join(QStringLiteral(", "));
}

} // namespace

TImdbPreview_frm::TImdbPreview_frm(const TIMDBMovie &movie, const QString &heading, QWidget *parent)
    : QDialog(parent)
    , FHeading(WrappedLabel(heading, this))
    , FAdd(new QPushButton(this))
{
    setObjectName(QStringLiteral("ImdbPreview"));
    setWindowTitle(movie.Title);
    QFont bold = FHeading->font();
    bold.setBold(true);
    // A 10 point heading becomes 12 points.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    FHeading->setFont(bold);

    auto *cover = new QLabel(this);
    cover->setPixmap(CoverPicture(movie));
    cover->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto *fields = new QFormLayout;
    fields->addRow(GetText(Txt::OriginalTitle), WrappedLabel(movie.OriginalTitle, this));
    fields->addRow(GetText(Txt::PlotOutline), WrappedLabel(movie.PlotOutline, this));
    fields->addRow(GetText(Txt::Genres), WrappedLabel(movie.GenreCollection.join(QStringLiteral(", ")), this));
    fields->addRow(GetText(Txt::Cast), WrappedLabel(CastNames(movie), this));
    fields->addRow(QString(), LinkLabel(QStringLiteral("IMDb page"), ImdbTitlePageAddress(movie.Id), this));
    // The critics' page is looked up only when asked for: the lookup is a request of its own.
    auto *critics = LinkLabel(QStringLiteral("View Rotten Tomatoes-page"), QStringLiteral("#critics"), this);
    // The "#critics" target is never opened itself; clicking the link only fires linkActivated.
    critics->setOpenExternalLinks(false);
    // The id is captured by value, so the lookup does not depend on movie after the constructor
    // returns.
    connect(critics, &QLabel::linkActivated, this, [id = movie.Id] {
        BusyCursor busy;
        const QString address = GetCriticsPageAddress(id);
        // An empty address means the lookup found nothing, and nothing is opened.
        if (!address.isEmpty())
            QDesktopServices::openUrl(QUrl(address));
    });
    fields->addRow(QString(), critics);
    auto *body = new QHBoxLayout;
    body->addWidget(cover);
    body->addLayout(fields, 1);

    FAdd->setText(QStringLiteral("Add to Download Queue"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(FAdd, QDialogButtonBox::AcceptRole);
    buttons->addButton(GetText(Txt::Close), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FHeading);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    resize(560, 340);
    RestoreWindowPlacement(this, Bounds);
}

void TImdbPreview_frm::done(int result)
{
    StoreWindowPlacement(this, Bounds);
    QDialog::done(result);
}

bool ShowTitlePreview(const TIMDBMovie &result, const std::function<QString(const TIMDBMovie &)> &heading,
                      bool offerAdd, QWidget *parent)
{
    // The details are read into a copy, so the caller's result stays unchanged.
    TIMDBMovie movie(result);
    bool read = false;
    {
        BusyCursor busy;
        read = DownloadMoviePreview(movie);
    }
    // When the read fails, no window is shown and false is returned.
    if (!read)
        return false;
    TImdbPreview_frm preview(movie, heading(movie), parent);
    preview.addButton()->setVisible(offerAdd);
    // Close rejects the window. A hidden Add button can never accept it, and the && offerAdd keeps
    // the result false in that case anyway.
    const bool add = preview.exec() == QDialog::Accepted && offerAdd;
    // The cover file is deleted once the window closes, whether or not the title was added.
    if (!movie.CoverLocalFilename.isEmpty())
        QFile::remove(movie.CoverLocalFilename);
    return add;
}
