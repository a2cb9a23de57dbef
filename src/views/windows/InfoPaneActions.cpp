/*
 * The actions behind the pane's clicks and right clicks. Each list item keeps, under kIndexRole,
 * the index of its row in the lists the pane read (m_movie, m_person); rowOf and the focused and
 * selected helpers turn an item back into that row, checking the range. Work that needs the rest
 * of the program goes through the std::function hooks, and a handler whose hook or store reports a
 * change calls markStale so the pane reads its record again. Pictures are read through DM1's main
 * connection, and only when HasDM1 is true.
 */
#include "views/windows/InfoPane.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/ImageStore.h"
#include "reports/windows/PicPrev.h"

#include <QMenu>
#include <QTreeWidget>

// The pane's shortcuts: picture previews, the menus of its lists and the episode buttons.

namespace {

// The item data role that holds a row index; an item with nothing under it counts as no row.
constexpr int kIndexRole = Qt::UserRole;

// Returns what LoadJpegField leaves in an empty image; showPreview ignores a null first picture.
QImage pictureOf(const QByteArray &bytes)
{
    QImage image;
    LoadJpegField(image, bytes);
    return image;
}

// The row of a list item (the index into the list it was filled from); -1 for none.
int rowOf(const QTreeWidgetItem *item)
{
    // For example, an item holding 3 gives 3; a null item, or one without the role's data, gives
    // -1.
    return item && item->data(0, kIndexRole).isValid() ? item->data(0, kIndexRole).toInt() : -1;
}

} // namespace

void TInfoPane_frm::setCoverArtMenu(QMenu *menu)
{
    m_coverArtMenu = menu;
}

void TInfoPane_frm::showPreview(const QImage &first, const QImage &second)
{
    // Without a first picture nothing is shown; a set showPictures hook takes the place of the
    // modal preview dialog.
    if (first.isNull())
        return;
    if (showPictures) {
        showPictures(first, second);
        return;
    }
    TPicPrev_frm preview(this);
    preview.setFirstPicture(first);
    preview.setSecondPicture(second);
    preview.exec();
}

void TInfoPane_frm::coverClicked()
{
    // The medium of the shown movie, else the medium of the media view's list; a negative id means
    // none.
    const double mediaId = m_movie.shown ? m_movie.mediaId : m_medium.mediaId;
    if (mediaId < 0 || !HasDM1())
        return;
    // With both covers the preview gets front then back; with only a back cover it gets the back
    // alone.
    const FullSizeCovers covers = ReadFullSizeCovers(DM1().MainConnection, mediaId);
    const QImage front = pictureOf(covers.front);
    const QImage back = pictureOf(covers.back);
    // A medium with a back cover alone shows that one.
    showPreview(front.isNull() ? back : front, front.isNull() ? QImage() : back);
}

void TInfoPane_frm::backCoverClicked()
{
    const double mediaId = m_movie.shown ? m_movie.mediaId : m_medium.mediaId;
    if (mediaId < 0 || !HasDM1())
        return;
    showPreview(pictureOf(ReadFullSizeCovers(DM1().MainConnection, mediaId).back), QImage());
}

void TInfoPane_frm::personPictureClicked()
{
    if (!m_person.shown || !HasDM1())
        return;
    showPreview(pictureOf(ReadPersonPicture(DM1().MainConnection, m_person.personId)), QImage());
}

// --- Cast and crew ---

QList<double> TInfoPane_frm::selectedPersons(QTreeWidget *list) const
{
    // The list passed decides which rows the indices point into: m_cast into m_movie.cast, any
    // other list into m_movie.crew.
    const QList<CastCrewRow> &rows = list == m_cast ? m_movie.cast : m_movie.crew;
    QList<double> persons;
    for (const QTreeWidgetItem *item : list->selectedItems()) {
        const int row = rowOf(item);
        // Out-of-range indices are skipped, and a person on several selected rows is listed once.
        if (row >= 0 && row < rows.size() && !persons.contains(rows.at(row).personId))
            persons << rows.at(row).personId;
    }
    return persons;
}

double TInfoPane_frm::focusedPerson(QTreeWidget *list) const
{
    const QList<CastCrewRow> &rows = list == m_cast ? m_movie.cast : m_movie.crew;
    const int row = rowOf(list->currentItem());
    // -1 when there is no current item or its index is past the rows; callers test for >= 0.
    return row >= 0 && row < rows.size() ? rows.at(row).personId : -1;
}

void TInfoPane_frm::castMenu(const QPoint &pos)
{
    // Read once, when the menu opens, to enable the items; the lambdas read the focused person
    // again when triggered.
    const bool person = focusedPerson(m_cast) >= 0;
    QMenu menu(this);
    QAction *download = menu.addAction(GetText(Txt::DownloadInfo), this, &TInfoPane_frm::downloadInfoClick);
    download->setEnabled(downloadPersonInfo && !selectedPersons(m_cast).isEmpty());
    menu.addAction(GetText(Txt::PictureFromClipboard), this, &TInfoPane_frm::pictureFromClipboardClick)
        ->setEnabled(person);
    menu.addAction(GetText(Txt::FindMoviesWithPerson), this,
                   [this] { emit moviesWithPersonRequested(focusedPerson(m_cast)); })
        ->setEnabled(person);
    menu.addSeparator();
    menu.addAction(GetText(Txt::PropertiesCaption), this, [this] { personPropertiesClick(m_cast); })
        ->setEnabled(person && editPerson);
    // pos is in the viewport's coordinates, so it is mapped to the screen before exec runs the
    // menu modally.
    menu.exec(m_cast->viewport()->mapToGlobal(pos));
}

void TInfoPane_frm::crewMenu(const QPoint &pos)
{
    const bool person = focusedPerson(m_crew) >= 0;
    QMenu menu(this);
    menu.addAction(GetText(Txt::FindMoviesWithPerson), this,
                   [this] { emit moviesWithPersonRequested(focusedPerson(m_crew)); })
        ->setEnabled(person);
    menu.addSeparator();
    menu.addAction(GetText(Txt::PropertiesCaption), this, [this] { personPropertiesClick(m_crew); })
        ->setEnabled(person && editPerson);
    menu.exec(m_crew->viewport()->mapToGlobal(pos));
}

void TInfoPane_frm::downloadInfoClick()
{
    const QList<double> persons = selectedPersons(m_cast);
    if (persons.isEmpty() || !downloadPersonInfo)
        return;
    // What it stores is announced at its commit, and this pane refreshes from that.
    downloadPersonInfo(persons);
}

void TInfoPane_frm::pictureFromClipboardClick()
{
    const double person = focusedPerson(m_cast);
    // An unset confirmation hook cancels, just as a No answer does.
    if (person < 0 || !HasDM1() || !confirmClipboardPicture || !confirmClipboardPicture())
        return;
    // With clipboardImage unset a null image is passed, and a failed store is reported as a
    // clipboard without a picture.
    const QImage picture = clipboardImage ? clipboardImage() : QImage();
    if (!StoreCastPicture(DM1().MainConnection, picture, person)) {
        userInterface().showMessage(MessageKind::Information, GetText(Txt::ClipboardHasNoPicture), MessageButtons::Ok);
        return;
    }
    markStale();
}

void TInfoPane_frm::personPropertiesClick(QTreeWidget *list)
{
    const double person = focusedPerson(list);
    // The pane reads again only when the editor reports a change.
    if (person >= 0 && editPerson && editPerson(person))
        markStale();
}

// --- Filmography ---

const FilmographyRow *TInfoPane_frm::focusedFilmographyRow() const
{
    const int row = rowOf(m_filmography->currentItem());
    // Points into m_person.filmography, so it holds only until the pane reads the person again.
    return row >= 0 && row < m_person.filmography.size() ? &m_person.filmography.at(row) : nullptr;
}

void TInfoPane_frm::filmographyMenu(const QPoint &pos)
{
    const FilmographyRow *row = focusedFilmographyRow();
    // -1 when no row is focused; the items that need a movie are then disabled.
    const double movie = row ? row->movieId : -1;
    QMenu menu(this);
    menu.addAction(GetText(Txt::PlayMovie), this, [this, movie] { playMovie(movie); })->setEnabled(row && playMovie);
    menu.addAction(GetText(Txt::FindPersonsFromMovie), this, [this, movie] { emit personsOfMovieRequested(movie); })
        ->setEnabled(row);
    menu.addAction(GetText(Txt::OpenMovieFolder), this, [this] { emit movieFolderRequested(); })->setEnabled(row);
    menu.addSeparator();
    menu.addAction(GetText(Txt::PropertiesCaption), this, &TInfoPane_frm::filmographyPropertiesClick)
        ->setEnabled(row && editMedia);
    menu.exec(m_filmography->viewport()->mapToGlobal(pos));
}

void TInfoPane_frm::filmographyPropertiesClick()
{
    const FilmographyRow *row = focusedFilmographyRow();
    // The editor announces what it writes: the view and this pane refresh from that.
    if (row && editMedia)
        editMedia(row->mediaId);
}

// --- Episodes ---

const EpisodeRow *TInfoPane_frm::focusedEpisode() const
{
    const int row = rowOf(m_episodes->currentItem());
    // Points into m_movie.episodes, so it holds only until the pane reads the movie again.
    return row >= 0 && row < m_movie.episodes.size() ? &m_movie.episodes.at(row) : nullptr;
}

void TInfoPane_frm::episodesMenu(const QPoint &pos)
{
    const EpisodeRow *episode = focusedEpisode();
    QMenu menu(this);
    menu.addAction(GetText(Txt::OpenCaption), this, &TInfoPane_frm::openEpisodeClick)
        ->setEnabled(episode && editEpisode);
    menu.addAction(GetText(Txt::PlayEpisode), this, &TInfoPane_frm::playEpisodeClick)->setEnabled(episode);
    menu.exec(m_episodes->viewport()->mapToGlobal(pos));
}

void TInfoPane_frm::openEpisodeClick()
{
    const EpisodeRow *episode = focusedEpisode();
    // The episode is passed as the shown movie's id with the row's tvSeriesId.
    if (episode && editEpisode && editEpisode(m_movie.movieId, episode->tvSeriesId))
        markStale();
}

void TInfoPane_frm::playEpisodeClick()
{
    const EpisodeRow *episode = focusedEpisode();
    if (!episode)
        return;
    // An empty file name or an unset openFile does nothing.
    const QString file = EpisodeFileToPlay(*episode);
    if (!file.isEmpty() && openFile)
        openFile(file);
}

void TInfoPane_frm::episodeDoubleClick()
{
    if (!focusedEpisode())
        return;
    // The option decides whether a double click plays the episode or opens its editor.
    if (ReadOptionBool(Option::SeriesDblClickPlay))
        playEpisodeClick();
    else
        openEpisodeClick();
}
