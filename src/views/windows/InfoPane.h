#pragma once

#include "views/InfoPane.h"
#include "views/ViewKind.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The heights inside the pane that the view manager keeps under "VM".
struct InfoPaneSizes
{
    int movieHeaderHeight = 185; // "MovieInfoBarHeight": the cover and the lines beside it
    int personBioHeight = 195;   // "PersonBioHeight": biography and trivia
    int movieListHeight = 66;    // "MIBMovieListHeight": the media view's list of movies
};

// The info pane beside the view manager's grid: the movie pane (movies and media views) and the
// person pane (persons view) of the focused record. The view manager tells it which record has the
// focus; the pane reads that record once the focus has settled, and only while it is shown. A focus
// change that keeps the record reads nothing; a refresh of the view reads the record again.
//
// What needs the view or the rest of the program (searching, opening editors and web pages) the
// pane asks for with its signals and hooks; the pictures, lists and menus are its own.
class TInfoPane_frm : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "browsing.html#info-pane")
public:
    explicit TInfoPane_frm(QWidget *parent = nullptr);
    ~TInfoPane_frm() override;

    // The focused record of the view: its kind and key (NaN for none).
    void recordFocused(ViewKind kind, double key);
    // The view was opened anew: the record shown is forgotten, so the next focus reads.
    void forgetRecord();
    // The view read its records again: the record shown is read again (in the media view with the
    // movie chosen in the list, as long as the medium still has it).
    void markStale();
    // Reads what is due at once (a shown pane only); what the settle timer runs.
    void refreshNow();
    // How long the focus must rest before the pane reads; 0 reads on the next turn of the event loop.
    void setSettleDelay(int milliseconds);
    bool refreshPending() const;

    // The record the pane shows: kind and key; NaN when it shows none.
    ViewKind shownKind() const { return m_shownKind; }
    double shownKey() const { return m_shownKey; }
    // The media view's movie list: the position chosen (from 0) when the pane shows that medium,
    // else 0, the movie the pane shows first.
    int movieListPosition(double mediaId) const;
    // Chooses a movie of the list, as a click does.
    void chooseMovie(int position);
    // The person view: the MOVIE_ID of the focused filmography row when the pane shows that
    // person; -1 otherwise.
    double filmographyMovieId(double personId) const;
    // The movie pane's tabs.
    MoviePaneTab currentTab() const;
    void setCurrentTab(MoviePaneTab tab);
    bool tabShown(MoviePaneTab tab) const;
    // What the movie pane shows, as read.
    const MoviePane &moviePane() const { return m_movie; }

    InfoPaneSizes sizes() const;
    void setSizes(const InfoPaneSizes &sizes);

    // The main window's cover-art menu, shown by a right click on the cover.
    void setCoverArtMenu(QMenu *menu);

    // Hooks of the parts of the program that build on the pane; a menu item or button whose hook
    // is unset stays disabled.
    // The person editor: true when the person was changed.
    std::function<bool(double personId)> editPerson;
    // The movie editor on a medium: true when something changed.
    std::function<bool(double mediaId)> editMedia;
    // The episode editor for an episode of a movie: true when something changed.
    std::function<bool(double movieId, int tvSeriesId)> editEpisode;
    // Downloads the details of the persons; true when anything was stored.
    std::function<bool(const QList<double> &personIds)> downloadPersonInfo;
    // Plays a movie's file.
    std::function<void(double movieId)> playMovie;
    // Where episode files are opened; the shell unless replaced.
    std::function<bool(const QString &file)> openFile;
    // The picture previews: a first and a second picture (null for none).
    std::function<void(const QImage &first, const QImage &second)> showPictures;
    // The question before a picture from the clipboard replaces a person's; true for Yes.
    std::function<bool()> confirmClipboardPicture;
    // The clipboard's picture.
    std::function<QImage()> clipboardImage;

signals:
    // A click on the title or the name: the editor of the focused record.
    void openEntryRequested();
    void imdbPageRequested();
    void reviewPageRequested();
    // The group and series links.
    void groupSearchRequested();
    void seriesSearchRequested(const QString &seriesName);
    // A click on the birth year.
    void birthYearSearchRequested(const QString &birthYear);
    void moviesWithPersonRequested(double personId);
    void personsOfMovieRequested(double movieId);
    // The filmography's movie folder (the view's command acts on filmographyMovieId()).
    void movieFolderRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMoviePane();
    QWidget *buildMovieHeader();
    void buildMovieTabs();
    void buildPersonPane();
    void onClick(QWidget *widget, std::function<void()> handler);
    void schedule();
    void applySizes();
    // The media view's movie list shows above the movie.
    void showMovieList(bool shown);

    void refreshMovie(double movieId);
    void refreshMedium(double mediaId, bool keepPosition);
    void refreshPerson(double personId);
    void lb_MoviesClick(int position);
    void showMovie(const MoviePane &pane);
    void showPerson(const PersonPane &pane);
    void showCover(const QByteArray &cover, bool shown);
    void fillCast();
    void fillCrew();
    void fillEpisodes();
    void fillTechData();
    void fillWonAwards();
    void fillFilmography();
    // The tab the lists were read for may have gone (no episodes, no trivia): the first tab then,
    // with its list.
    void keepATabShown();
    void pcMovieBarChange();

    // Actions.
    void showPreview(const QImage &first, const QImage &second);
    void coverClicked();
    void backCoverClicked();
    void personPictureClicked();
    void castMenu(const QPoint &pos);
    void crewMenu(const QPoint &pos);
    void filmographyMenu(const QPoint &pos);
    void episodesMenu(const QPoint &pos);
    QList<double> selectedPersons(QTreeWidget *list) const;
    double focusedPerson(QTreeWidget *list) const;
    void downloadInfoClick();
    void pictureFromClipboardClick();
    void personPropertiesClick(QTreeWidget *list);
    void filmographyPropertiesClick();
    const EpisodeRow *focusedEpisode() const;
    void openEpisodeClick();
    void playEpisodeClick();
    void episodeDoubleClick();
    const FilmographyRow *focusedFilmographyRow() const;

    QStackedWidget *m_pages;
    QWidget *m_emptyPage;
    QWidget *m_moviePage;
    QWidget *m_personPage;
    QTimer *m_settle;

    // Movie pane.
    QSplitter *m_movieSplitter;
    QListWidget *lb_Movies;
    QWidget *m_header;
    QLabel *img_MovieBar;
    QToolButton *bBackCover;
    QLabel *lTBTitle;
    QLabel *lTBAwards;
    QLabel *lTBIMDb;
    QLabel *imgRotten;
    QLabel *lTBRotten;
    QLabel *lTBLength;
    QLabel *imgRating;
    QLabel *lRatingValue;
    QLabel *lTBGroup;
    QLabel *lTBSeries;
    QFrame *pOnLoan;
    QLabel *lOnLoanTo;
    QTabWidget *pcMovieBar;
    QTreeWidget *m_cast;
    QPlainTextEdit *memo_Plot;
    QTreeWidget *m_episodes;
    QPushButton *bPlayEpisode;
    QPushButton *bOpenEpisode;
    QPlainTextEdit *memoTrivia;
    QTreeWidget *m_techData;
    QTreeWidget *m_wonAwards;
    QTreeWidget *m_crew;

    // Person pane.
    QSplitter *m_personSplitter;
    QLabel *imgTIBPicture;
    QLabel *lPIBName;
    QLabel *lPIBBirthYear;
    QTabWidget *m_personTexts;
    QPlainTextEdit *memoPIBBio;
    QPlainTextEdit *memoPIBTrivia;
    QTreeWidget *m_filmography;

    InfoPaneSizes m_sizes;
    bool m_sizesApplied = false;
    QPointer<QMenu> m_coverArtMenu;
    QHash<QObject *, std::function<void()>> m_clicks;

    // What the view has focused, and what the pane shows.
    ViewKind m_focusedKind = ViewKind::Movies;
    double m_focusedKey;
    bool m_hasFocus = false;
    ViewKind m_shownKind = ViewKind::Movies;
    double m_shownKey;
    bool m_showsRecord = false; // false until a record is read, and after forgetRecord
    bool m_stale = false;
    bool m_filling = false;
    // The media view's list position shown (FListIndexInBar); -1 after a medium change.
    int m_listIndex = -1;
    MoviePane m_movie;
    MediumMovies m_medium;
    PersonPane m_person;
    MoviePaneTab m_readTab = MoviePaneTab::Cast;
};
