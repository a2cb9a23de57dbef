/*
 * Fills one TIMDBMovie from the title page held in Webpage and from sub-pages fetched by Id,
 * handing each piece to a pure parser together with the definitions' markers and, for genres,
 * certification and cast, the user's translation terms and picture height. The Get* readers only
 * read Webpage, so SetMovieWebpage must come first, and the Read* readers need Id. The four read
 * plans (full, quick-add, preview, automatic update) call these readers in a fixed order, and each
 * plan first clears the lists that its readers append to. The record setters cap each field with
 * LimitText, and CleanTexts strips control characters from everything read.
 */
#include "online/IMDBMovieClassUnit.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "online/IMDBConstantsUnit.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/TitlePageParser.h"
#include "online/TitleSite.h"
#include "online/TitleSubPages.h"

#include <QFile>

#include <optional>

namespace {

// Reads the named switch from the "AutoUpdate" settings section; a key that is absent counts as
// on, so a new installation updates every part.
bool autoUpdateSwitch(const char *name)
{
    return ReadSettingBool(QLatin1String(name), QStringLiteral("AutoUpdate"), true);
}

// The user's own terms of a "TranslationTable" section of the settings.
TermLookup settingsTerms(const QString &section)
{
    // The section is captured by value, so the lookup stays valid after this call returns; each
    // term is looked up as a setting of that name in the section.
    return [section](const QString &name) { return ReadSettingString(name, section); };
}

// Built again on each call, so a change to the translation tables or the picture height applies to
// the next read.
TitleParseOptions parseOptions()
{
    TitleParseOptions options;
    options.genreTerm = settingsTerms(QStringLiteral("TranslationTable\\Genre"));
    options.certificationTerm = settingsTerms(QStringLiteral("TranslationTable\\MPAA"));
    options.pictureHeight = ReadOptionInteger(Option::PeopleImageSizeY);
    return options;
}

const MarkerTable &markers()
{
    return Definitions();
}

// A new site object on each call, built from the current definitions and the silent fetcher, so a
// sub-page that cannot be fetched reads as empty text.
TitleSite titleSite()
{
    return TitleSite(Definitions(), SilentFetcher());
}

// Hooks are optional; when no download window has set one, the title is not shown anywhere.
void showTitle(const QString &title)
{
    const OnlineHooks &hooks = onlineHooks();
    if (hooks.downloadTitle)
        hooks.downloadTitle(title);
}

void showTrivia(const QString &text)
{
    const OnlineHooks &hooks = onlineHooks();
    if (hooks.downloadTrivia)
        hooks.downloadTrivia(text);
}

} // namespace

// Only the person is set; the role keeps Id 0 and an empty name.
TIMDBMovieCast::TIMDBMovieCast(const QString &APersonId, const QString &APersonName)
{
    MoviePerson.Id = APersonId;
    MoviePerson.Name = APersonName;
}

void TIMDBAwardRecipient::setNote(const QString &value)
{
    m_note = LimitText(value, 50);
}

void TIMDBAward::setOrganization(const QString &value)
{
    m_organization = LimitText(value, 100);
}

void TIMDBAward::setAwardYear(int value)
{
    // The range is checked before the cast, so a large int never wraps into qint16: 1799 and 2201
    // become 0, 1999 stays 1999.
    m_awardYear = (value < 1800 || value > 2200) ? 0 : static_cast<qint16>(value);
}

void TIMDBAward::setAwardName(const QString &value)
{
    m_awardName = LimitText(value, 100);
}

void TIMDBAward::setAwardResult(int value)
{
    // Folds any non-zero value to 1; for example, 2 is stored as won.
    m_awardResult = value != 0 ? 1 : 0;
}

void TIMDBAward::setCategory(const QString &value)
{
    m_category = LimitText(value, 80);
}

void TIMDBAward::setNote(const QString &value)
{
    m_note = LimitText(value, 150);
}

void TIMDBTechData::setData(const QString &value)
{
    m_data = LimitText(value, 70);
}

void TIMDBTechData::setDataValue(const QString &value)
{
    m_dataValue = LimitText(value, 100);
}

void TIMDBSoundtrack::setTitle(const QString &value)
{
    m_title = LimitText(value, 100);
}

void TIMDBSoundtrack::setPerformer(const QString &value)
{
    m_performer = LimitText(value, 200);
}

// Trims first, so " 1999 " gives 1999; "1999-2003" is not a whole integer, so toInt fails and the
// result is 0.
int TIMDBMovie::YearAsWord() const
{
    bool ok = false;
    const int year = Year.trimmed().toInt(&ok);
    return ok ? year : 0;
}

void TIMDBMovie::SetMovieWebpage(const QString &AWebpage)
{
    Webpage = AWebpage;
}

QString TIMDBMovie::GetMovieTitleURL() const
{
    return titleSite().TitlePageAddress(Id);
}

// The title goes into the template as it is stored here, without further processing in this
// method.
QString TIMDBMovie::GetMovieSearchURL() const
{
    return FormatTemplate(Definition(DefKey::IMDB_TITLE_SEARCH_URL), Title);
}

// Id, Title and the other single-value fields keep their values, and so do the stars, language,
// technical and soundtrack lists.
void TIMDBMovie::Clear()
{
    Webpage.clear();
    Plot.clear();
    GenreCollection.clear();
    FilmingLocationsCollection.clear();
    CastCollection.clear();
    CreditsCollection.clear();
    Producers.clear();
    AwardsCollection.clear();
    KeywordsCollection.clear();
}

namespace {

// The one-line form: line breaks and tabs become blanks.
QString line(const QString &text)
{
    return StoredText(text, false);
}

void cleanLines(QStringList &items)
{
    for (QString &item : items)
        item = line(item);
}

void cleanPerson(TIMDBPerson &person)
{
    person.Id = line(person.Id);
    person.Name = line(person.Name);
    person.ImageUrl = line(person.ImageUrl);
    person.TmdbId = line(person.TmdbId);
}

void cleanMembers(QList<TIMDBMovieCast> &members)
{
    for (TIMDBMovieCast &member : members) {
        cleanPerson(member.MoviePerson);
        member.MovieRole = line(member.MovieRole);
        member.Role.Name = line(member.Role.Name);
    }
}

} // namespace

// The short single-value fields are made one-line; Plot, TriviaText and each episode plot keep
// their line breaks.
void TIMDBMovie::CleanTexts()
{
    for (QString *text : {&Id,          &Title, &AltTitle,   &OriginalTitle, &Year,        &Runtime, &Country,
                          &Language,    &Color, &CoverURL,   &Tagline,       &PlotOutline, &Trailer, &Rating,
                          &TheatreDate, &MPAA,  &SeriesName, &UPC,           &TmdbId,      &Studio})
        *text = line(*text);
    Plot = StoredText(Plot, true);
    TriviaText = StoredText(TriviaText, true);
    for (QStringList *list : {&GenreCollection, &LanguageCollection, &FilmingLocationsCollection, &CastStarsCollection,
                              &KeywordsCollection})
        cleanLines(*list);
    cleanMembers(CastCollection);
    cleanMembers(CreditsCollection);
    cleanMembers(Producers);
    // Each award field goes back through its setter, so the cleaned text is cut again to that
    // field's limit.
    for (TIMDBAward &award : AwardsCollection) {
        award.setOrganization(line(award.Organization()));
        award.setAwardName(line(award.AwardName()));
        award.setCategory(line(award.Category()));
        award.setNote(line(award.Note()));
        for (TIMDBAwardRecipient &recipient : award.Recipients) {
            cleanPerson(recipient.AwardPerson);
            recipient.setNote(line(recipient.Note()));
        }
    }
    for (TIMDBTechData &item : TechnicalDataCollection) {
        item.setData(line(item.Data()));
        item.setDataValue(line(item.DataValue()));
    }
    for (TIMDBSoundtrack &song : SoundtrackCollection) {
        song.setTitle(line(song.Title()));
        song.setPerformer(line(song.Performer()));
    }
    for (TSeasonEpisode &episode : EpisodeCollection) {
        episode.Name = line(episode.Name);
        episode.Plot = StoredText(episode.Plot, true);
    }
}

// The full read passes false and keeps the technical data, while the automatic update passes true;
// LanguageCollection, SoundtrackCollection and Producers are never cleared here.
void TIMDBMovie::clearReadLists(bool technicalData)
{
    GenreCollection.clear();
    CastCollection.clear();
    CreditsCollection.clear();
    FilmingLocationsCollection.clear();
    AwardsCollection.clear();
    CastStarsCollection.clear();
    KeywordsCollection.clear();
    if (technicalData)
        TechnicalDataCollection.clear();
}

void TIMDBMovie::GetMovieInformation(bool IncludeAmazon, bool WantedMode)
{
    // The flag has no effect in this method.
    Q_UNUSED(IncludeAmazon);
    clearReadLists(false);

    // Each status line is shown even when its option is off. The title is read first, because the
    // original title falls back to Title.
    ShowDownloadStatus(QStringLiteral("Updating Title..."));
    GetMovieTitle();
    ShowDownloadStatus(QStringLiteral("Updating Trivia..."));
    if (ReadOptionBool(Option::DownloadTrivia))
        ReadTrivia();
    ShowDownloadStatus(QStringLiteral("Updating Trailer..."));
    if (ReadOptionBool(Option::DownloadTrailer))
        GetMovieTrailer();
    ShowDownloadStatus(QStringLiteral("Updating Theatre Date..."));
    if (ReadOptionBool(Option::DownloadTheatreDate))
        GetMovieTheatreDate();
    ShowDownloadStatus(QStringLiteral("Updating Cover Art..."));
    if (ReadOptionBool(Option::DownloadCoverArt))
        GetMovieCover();

    // In wish-list mode the read stops after the cover.
    if (!WantedMode) {
        ShowDownloadStatus(QStringLiteral("Updating Original Title..."));
        GetMovieOriginalTitle();
        ShowDownloadStatus(QStringLiteral("Updating Release Year..."));
        GetMovieReleaseYear();
        ShowDownloadStatus(QStringLiteral("Updating Genres..."));
        if (ReadOptionBool(Option::DownloadGenres))
            GetMovieGenres();
        ShowDownloadStatus(QStringLiteral("Updating Runtime..."));
        if (ReadOptionBool(Option::DownloadRuntime))
            GetMovieRuntime();
        ShowDownloadStatus(QStringLiteral("Updating Country..."));
        if (ReadOptionBool(Option::DownloadCountry))
            GetMovieCountries();
        ShowDownloadStatus(QStringLiteral("Updating Language..."));
        if (ReadOptionBool(Option::DownloadLanguage))
            GetMovieLanguage();
        ShowDownloadStatus(QStringLiteral("Updating Cast..."));
        if (ReadOptionBool(Option::DownloadCast))
            GetMovieCast(ReadOptionInteger(Option::MaxCast), true);
        ShowDownloadStatus(QStringLiteral("Updating Tagline..."));
        if (ReadOptionBool(Option::DownloadTagline))
            GetMovieTagline();
        ShowDownloadStatus(QStringLiteral("Updating MPAA..."));
        if (ReadOptionBool(Option::DownloadMpaa))
            GetMovieMPAA();
        ShowDownloadStatus(QStringLiteral("Updating Crew..."));
        if (ReadOptionBool(Option::DownloadCrew)) {
            GetMovieDirectors();
            GetMovieWriters();
            GetMovieComposers();
            GetMovieProducers();
        }
        ShowDownloadStatus(QStringLiteral("Updating Plot..."));
        if (ReadOptionBool(Option::DownloadPlotOutline))
            GetMoviePlotOutline();
        if (ReadOptionBool(Option::DownloadPlot))
            ReadPlot();
        ShowDownloadStatus(QStringLiteral("Updating Rating..."));
        // When the rating is not wanted it is reset to "0", so a rating from an earlier read does
        // not stay.
        if (ReadOptionBool(Option::DownloadRating))
            GetMovieRating();
        else
            Rating = QStringLiteral("0");
        ShowDownloadStatus(QStringLiteral("Updating Filming Locations..."));
        if (ReadOptionBool(Option::DownloadFilmingLocations))
            ReadFilmingLocations();
        ShowDownloadStatus(QStringLiteral("Updating Awards..."));
        if (ReadOptionBool(Option::DownloadAwards))
            ReadAwards();
        ShowDownloadStatus(QStringLiteral("Updating Technical Data..."));
        if (ReadOptionBool(Option::DownloadTechnicalData))
            ReadTechnicalData();
        ShowDownloadStatus(QStringLiteral("Updating Soundtracks..."));
        if (ReadOptionBool(Option::DownloadSoundtracks))
            ReadSoundtracks();
        ShowDownloadStatus(QStringLiteral("Updating Lead Roles..."));
        if (ReadOptionBool(Option::DownloadLeadRoles))
            ReadLeadRoles();
        ShowDownloadStatus(QStringLiteral("Updating Keywords..."));
        if (ReadOptionBool(Option::DownloadKeywords))
            ReadKeywords();
    }
    ShowDownloadStatus(QStringLiteral("Storing to Database..."));
}

// Does not read the title and does not clear the keywords; the cast is capped at 5 whatever
// MaxCast holds.
void TIMDBMovie::GetMovieInformationQuickAdd()
{
    GenreCollection.clear();
    CastCollection.clear();
    CreditsCollection.clear();
    FilmingLocationsCollection.clear();
    AwardsCollection.clear();
    CastStarsCollection.clear();
    if (ReadOptionBool(Option::DownloadTrivia))
        ReadTrivia();
    if (ReadOptionBool(Option::DownloadCast))
        GetMovieCast(5, true);
    if (ReadOptionBool(Option::DownloadTagline))
        GetMovieTagline();
    if (ReadOptionBool(Option::DownloadCrew)) {
        GetMovieDirectors();
        GetMovieWriters();
        GetMovieProducers();
    }
}

// Ignores every download option. The cast is read without pictures, but the cover is still
// downloaded.
void TIMDBMovie::GetMoviePreview()
{
    GenreCollection.clear();
    CastCollection.clear();
    CreditsCollection.clear();
    FilmingLocationsCollection.clear();
    AwardsCollection.clear();
    GetMovieTitle();
    GetMovieOriginalTitle();
    GetMovieReleaseYear();
    GetMovieGenres();
    GetMovieCast(5, false);
    GetMovieDirectors();
    GetMovieProducers();
    GetMoviePlotOutline();
    GetMovieCover();
}

// Each switch is read once and reused across the blocks. With "BasicImdb" off, Rating is set to
// "0" and the title fields keep their earlier values.
void TIMDBMovie::GetMovieOnUpdate()
{
    clearReadLists(true);
    const bool basic = autoUpdateSwitch("BasicImdb");
    const bool people = autoUpdateSwitch("People");
    if (basic) {
        GetMovieTitle();
        ReadTrivia();
        GetMovieTrailer();
        GetMovieTheatreDate();
    }
    if (autoUpdateSwitch("CoverArt"))
        GetMovieCover();
    if (basic) {
        GetMovieOriginalTitle();
        GetMovieReleaseYear();
        GetMovieGenres();
        GetMovieRuntime();
        GetMovieCountries();
        GetMovieLanguage();
    }
    if (people)
        GetMovieCast(ReadOptionInteger(Option::MaxCast), true);
    if (basic) {
        GetMovieTagline();
        GetMovieMPAA();
    }
    if (people) {
        GetMovieDirectors();
        GetMovieWriters();
        GetMovieComposers();
        GetMovieProducers();
    }
    if (basic) {
        GetMoviePlotOutline();
        ReadPlot();
        GetMovieRating();
    } else {
        Rating = QStringLiteral("0");
    }
    if (autoUpdateSwitch("FilmingLocations"))
        ReadFilmingLocations();
    if (autoUpdateSwitch("Awards"))
        ReadAwards();
    if (autoUpdateSwitch("TechnicalData"))
        ReadTechnicalData();
    if (autoUpdateSwitch("Soundtrack"))
        ReadSoundtracks();
    if (people)
        ReadLeadRoles();
    if (autoUpdateSwitch("Keywords"))
        ReadKeywords();
}

void TIMDBMovie::GetMovieTitle()
{
    // Cleared first, so a non-series read never keeps an older series name.
    SeriesName.clear();
    if (const std::optional<QString> title = ParseMovieTitle(Webpage, markers())) {
        Title = *title;
        // For example, with the title "Show" and season 2, SeriesName becomes "Show" and Title
        // becomes "Show - " followed by the Season text and " 2". When no title is found, Title
        // keeps its old value and that old value is still shown.
        if (SeriesSeason > 0) {
            SeriesName = Title;
            Title += QStringLiteral(" - ") + GetText(Txt::Season) + QLatin1Char(' ') + QString::number(SeriesSeason);
        }
    }
    showTitle(Title);
}

void TIMDBMovie::GetMovieOriginalTitle()
{
    OriginalTitle = ParseOriginalTitle(Webpage, markers());
    // An empty result falls back to Title, which is why GetMovieTitle must run first; the download
    // window is told only of an original title that the page itself gave.
    if (OriginalTitle.isEmpty()) {
        OriginalTitle = Title;
    } else if (onlineHooks().downloadOriginalTitle) {
        onlineHooks().downloadOriginalTitle(OriginalTitle);
    }
}

void TIMDBMovie::GetMovieReleaseYear()
{
    Year = ParseReleaseYear(Webpage, markers());
}

void TIMDBMovie::GetMovieGenres()
{
    // Appends, so calling it twice without clearing the list first doubles the genres.
    GenreCollection << ParseGenres(Webpage, markers(), parseOptions());
}

void TIMDBMovie::GetMovieRuntime()
{
    // When no runtime is found, the earlier value is kept; the tagline, certification, plot
    // outline and trailer readers below do the same.
    Runtime = ParseRuntime(Webpage, markers()).value_or(Runtime);
}

void TIMDBMovie::GetMovieCountries()
{
    // Appends to whatever Country already holds: "USA" and then "UK" give "USA / UK". Country is
    // never cleared here, so a repeated read repeats the countries.
    for (const QString &country : ParseCountries(Webpage, markers()))
        Country = Country.isEmpty() ? country : Country + QStringLiteral(" / ") + country;
}

void TIMDBMovie::GetMovieLanguage()
{
    // Both fields change only when the page gives an original language; otherwise both keep their
    // earlier values.
    if (const std::optional<QString> original = ParseLanguage(Webpage, markers())) {
        Language = *original;
        LanguageCollection = ParseLanguages(Webpage, markers());
    }
}

void TIMDBMovie::GetMovieCover()
{
    // Cleared first, so a failed download leaves both fields empty.
    CoverURL.clear();
    CoverLocalFilename.clear();
    const QString address = ParseCoverAddress(Webpage, markers());
    if (address.isEmpty())
        return;
    CoverURL = address;
    // The id comes from outside; only its letters and digits name the file.
    const QString fileName = GetTempFolder() + KeepAlphanumerics(Id) + QStringLiteral(".jpg");
    // On success the file name is kept and the cover is shown. On failure any file at that path is
    // removed and the address dropped, so CoverURL is set only when a local picture exists.
    if (DownloadImageFile(address, fileName)) {
        CoverLocalFilename = fileName;
        if (onlineHooks().downloadCover)
            onlineHooks().downloadCover(fileName);
    } else {
        QFile::remove(fileName);
        CoverURL.clear();
    }
}

void TIMDBMovie::GetMovieTagline()
{
    Tagline = ParseTagline(Webpage, markers()).value_or(Tagline);
}

void TIMDBMovie::GetMovieMPAA()
{
    MPAA = ParseCertification(Webpage, markers(), parseOptions()).value_or(MPAA);
}

void TIMDBMovie::GetMoviePlotOutline()
{
    PlotOutline = ParsePlotOutline(Webpage, markers()).value_or(PlotOutline);
}

void TIMDBMovie::GetMovieRating()
{
    // Replaced outright with whatever the parser returns; the theatre date below is replaced the
    // same way.
    Rating = ParseRating(Webpage, markers());
}

void TIMDBMovie::GetMovieTrailer()
{
    Trailer = ParseTrailer(Webpage, markers()).value_or(Trailer);
}

void TIMDBMovie::GetMovieTheatreDate()
{
    TheatreDate = ParseTheatreDate(Webpage, markers());
}

void TIMDBMovie::GetMovieCast(int maxCount, bool withPictures)
{
    // Replaces the cast, unlike the credit readers, which append.
    CastCollection = ParseCast(Webpage, markers(), parseOptions(), maxCount, withPictures);
}

void TIMDBMovie::GetMovieDirectors()
{
    // Directors, writers, composers and producers all go into CreditsCollection, each tagged by
    // role, in the order of the calls; the Producers list is not filled by these readers.
    CreditsCollection << ParseCredits(Webpage, markers(), RoleDirector);
}

void TIMDBMovie::GetMovieWriters()
{
    CreditsCollection << ParseCredits(Webpage, markers(), RoleWriting);
}

void TIMDBMovie::GetMovieProducers()
{
    CreditsCollection << ParseCredits(Webpage, markers(), RoleProducer);
}

void TIMDBMovie::GetMovieComposers()
{
    CreditsCollection << ParseComposers(Webpage, markers());
}

void TIMDBMovie::ReadPlot()
{
    if (Id.isEmpty())
        return;
    // When the plot address template is the same as the title page template, the page already held
    // is parsed instead of fetching it a second time.
    const bool onTitlePage = Definition(DefKey::IMDB_PLOT_URL) == Definition(DefKey::IMDB_TITLE_URL);
    const QString page = onTitlePage ? Webpage : titleSite().FetchSubPage(DefKey::IMDB_PLOT_URL, Id);
    // When no plot is found, the earlier plot is kept.
    Plot = ParsePlot(page, markers()).value_or(Plot);
}

void TIMDBMovie::ReadTrivia()
{
    if (Id.isEmpty())
        return;
    const std::optional<QStringList> items =
        ParseTrivia(titleSite().FetchSubPage(DefKey::IMDB_TRIVIA_URL, Id), markers());
    // When no trivia section is found, only the "no trivia" text is shown and TriviaText keeps its
    // value. A section with no items empties TriviaText.
    if (!items) {
        showTrivia(GetText(Txt::NoTriviaFound));
        return;
    }
    if (!items->isEmpty())
        showTrivia(items->first());
    // Items are separated by an empty line written as two CR LF pairs.
    TriviaText = items->join(QStringLiteral("\r\n\r\n"));
}

void TIMDBMovie::ReadFilmingLocations()
{
    // When the parser finds nothing, the earlier list is kept; the awards, technical data,
    // soundtrack and lead-role readers below do the same.
    if (!Id.isEmpty())
        FilmingLocationsCollection =
            ParseFilmingLocations(titleSite().FetchSubPage(DefKey::IMDB_FILMINGLOCATIONS_URL, Id), markers())
                .value_or(FilmingLocationsCollection);
}

void TIMDBMovie::ReadAwards()
{
    if (!Id.isEmpty())
        AwardsCollection =
            ParseAwards(titleSite().FetchSubPage(DefKey::IMDB_AWARDS_URL, Id), markers()).value_or(AwardsCollection);
}

void TIMDBMovie::ReadTechnicalData()
{
    if (!Id.isEmpty())
        TechnicalDataCollection = ParseTechnicalData(titleSite().FetchSubPage(DefKey::IMDB_TECHDATA_URL, Id), markers())
                                      .value_or(TechnicalDataCollection);
}

void TIMDBMovie::ReadSoundtracks()
{
    if (!Id.isEmpty())
        SoundtrackCollection = ParseSoundtracks(titleSite().FetchSubPage(DefKey::IMDB_SOUNDTRACK_URL, Id), markers())
                                   .value_or(SoundtrackCollection);
}

void TIMDBMovie::ReadLeadRoles()
{
    if (!Id.isEmpty())
        CastStarsCollection = ParseLeadRoles(titleSite().FetchSubPage(DefKey::IMDB_STARS_URL, Id), markers())
                                  .value_or(CastStarsCollection);
}

void TIMDBMovie::ReadKeywords()
{
    // Unlike the other sub-page readers, this one always replaces the list, even with an empty
    // result.
    if (!Id.isEmpty())
        KeywordsCollection = ParseKeywords(titleSite().FetchSubPage(DefKey::IMDB_KEYWORDS_URL, Id), markers());
}
