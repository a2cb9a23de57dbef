/*
 * Builds a dialog with one check box per part of the movie information that the automatic update
 * can read again, laid out from the table kBoxes. FBoxes pairs each AutoUpdateParts member pointer
 * with its box, so parts(), setParts() and box() all work from that one list. The boxes start from
 * the stored parts. OK stores them only when at least one is ticked. Every close saves the
 * window's position.
 */
#include "online/windows/AutoUpdateMovieInfo.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "core/WindowBounds.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Only the position is kept, so the size comes from the layout each time.
const WindowBoundsSettings kBounds{QStringLiteral("TAutoUpdateMovieInfo_frm"), KeptBounds::Position, QSize()};

// Links one check box to the bool member it shows, its caption's text number and its object name.
struct BoxText
{
    // A pointer to a bool member of AutoUpdateParts, so one loop can read or write any part.
    bool AutoUpdateParts::*part;
    Txt::Number text;
    const char *name;
};

// In the dialog's order: the basic data first, which "Toggle All" follows.
constexpr BoxText kBoxes[] = {
    {&AutoUpdateParts::BasicImdb, Txt::BasicImdbInfo, "chkBasicImdb"},
    {&AutoUpdateParts::CoverArt, Txt::CoverArtCaption, "chkCoverArt"},
    {&AutoUpdateParts::People, Txt::CastAndCrewCaption, "chkPeople"},
    {&AutoUpdateParts::FilmingLocations, Txt::FilmingLocationsCaption, "chkFilmingLocations"},
    {&AutoUpdateParts::Awards, Txt::AwardsCaption, "chkAwards"},
    {&AutoUpdateParts::TechnicalData, Txt::TechnicalDataCaption, "chkTechnicalData"},
    {&AutoUpdateParts::Soundtrack, Txt::SoundtrackCaption, "chkSoundtrack"},
    {&AutoUpdateParts::Series, Txt::SeriesEpisodes, "chkSeries"},
    {&AutoUpdateParts::RottenTomatoes, Txt::RottenTomatoesRating, "chkRottenTomatoes"},
    {&AutoUpdateParts::Keywords, Txt::KeywordsCaption, "chkKeywords"},
};

} // namespace

TAutoUpdateMovieInfo_frm::TAutoUpdateMovieInfo_frm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TAutoUpdateMovieInfo_frm"));
    setWindowTitle(GetText(Txt::ViewDialogCaption));
    auto *layout = new QVBoxLayout(this);
    auto *header = new QLabel(GetText(Txt::ChooseWhatToUpdate), this);
    QFont bold = header->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    header->setFont(bold);
    layout->addWidget(header);
    auto *help = new QLabel(GetText(Txt::AutoUpdateHelp), this);
    help->setWordWrap(true);
    layout->addWidget(help);

    auto *group = new QGroupBox(GetText(Txt::UpdateLabel) + QLatin1Char(':'), this);
    auto *grid = new QGridLayout(group);
    // The ten boxes fill two columns of five, top to bottom: n % 5 is the row and n / 5 the
    // column, so entry 7 (Series) lands in row 2, column 1.
    int n = 0;
    for (const BoxText &entry : kBoxes) {
        auto *check = new QCheckBox(GetText(entry.text), group);
        check->setObjectName(QLatin1String(entry.name));
        grid->addWidget(check, n % 5, n / 5);
        // FBoxes keeps kBoxes' order, which parts() and setParts() rely on only to visit every
        // listed part.
        FBoxes.append({entry.part, check});
        ++n;
    }
    layout->addWidget(group);

    auto *buttons = new QDialogButtonBox(this);
    auto *toggle = buttons->addButton(GetText(Txt::ToggleAll), QDialogButtonBox::ResetRole);
    toggle->setObjectName(QStringLiteral("btnToggleAll"));
    buttons->addButton(QDialogButtonBox::Ok)->setText(GetText(Txt::Ok));
    buttons->addButton(QDialogButtonBox::Cancel)->setText(GetText(Txt::Cancel));
    connect(toggle, &QPushButton::clicked, this, &TAutoUpdateMovieInfo_frm::ToggleAllClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &TAutoUpdateMovieInfo_frm::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Runs after the loop, so every box exists in FBoxes before the stored parts are applied.
    setParts(AutoUpdateParts::Stored());
    if (const StoredBounds stored = ReadWindowBounds(kBounds); stored.position)
        move(*stored.position);
}

// A linear search of FBoxes; gives nullptr for a member that kBoxes does not list.
QCheckBox *TAutoUpdateMovieInfo_frm::box(bool AutoUpdateParts::*part) const
{
    for (const auto &[boxPart, check] : FBoxes) {
        if (boxPart == part)
            return check;
    }
    return nullptr;
}

AutoUpdateParts TAutoUpdateMovieInfo_frm::parts() const
{
    // Starts from a default AutoUpdateParts, so any member that is not in FBoxes keeps its default
    // value.
    AutoUpdateParts parts;
    for (const auto &[part, check] : FBoxes)
        parts.*part = check->isChecked();
    return parts;
}

void TAutoUpdateMovieInfo_frm::setParts(const AutoUpdateParts &parts)
{
    for (const auto &[part, check] : FBoxes)
        check->setChecked(parts.*part);
}

void TAutoUpdateMovieInfo_frm::ToggleAllClick()
{
    // The basic-data box decides the direction: if it is ticked, every box is cleared, otherwise
    // every box is ticked. BasicImdb is in kBoxes, so box() never gives nullptr here.
    setParts(AutoUpdateParts::All(!box(&AutoUpdateParts::BasicImdb)->isChecked()));
}

void TAutoUpdateMovieInfo_frm::OkClick()
{
    const AutoUpdateParts chosen = parts();
    // With nothing ticked, the message shows and the dialog stays open with nothing stored.
    if (!chosen.Any()) {
        userInterface().showMessage(MessageKind::Information, GetText(Txt::TickAtLeastOne), MessageButtons::Ok);
        return;
    }
    chosen.Store();
    accept();
}

// Runs on OK and on Cancel alike, so the position is saved however the dialog closes.
void TAutoUpdateMovieInfo_frm::done(int result)
{
    WriteWindowBounds(kBounds, QRect(pos(), size()));
    QDialog::done(result);
}
