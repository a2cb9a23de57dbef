#pragma once

// The numbers of the language texts the program asks for, in one list. Code names a text by its
// constant (GetText(Txt::PleaseWait)); a test reads this list and checks that every text is in the
// shipped English file, so a missing line is caught before a user meets the language-file message.
//
// Each entry: the constant's name, the line number in the language file, and whether the program
// inserts a value into the text's "%s" (GetTextWithArg).
#define REELNEST_LANGUAGE_TEXTS(X)                                                                                     \
    X(Ok, 1, false)                                                                                                    \
    X(Cancel, 2, false)                                                                                                \
    X(DefaultDatabaseName, 9, false)                                                                                   \
    X(DemoDataQuestion, 10, false)                                                                                     \
    X(PictureNotDownloaded, 12, false)                                                                                 \
    X(DatabaseCouldNotBeOpened, 11, false)                                                                             \
    X(WaitOpeningView, 55, false)                                                                                      \
    X(PleaseWait, 56, false)                                                                                           \
    X(MinutesShort, 188, false)                                                                                        \
    X(WelcomeTo, 228, false)                                                                                           \
    X(DatabaseFileType, 243, false)                                                                                    \
    X(Browse, 301, false)                                                                                              \
    X(Season, 382, false)                                                                                              \
    X(NoneEntry, 299, false)                                                                                           \
    X(SortWindow, 385, false)                                                                                          \
    X(ClearAll, 386, false)                                                                                            \
    X(SortBy, 387, false)                                                                                              \
    X(ThenBy, 388, false)                                                                                              \
    X(Ascending, 389, false)                                                                                           \
    X(Descending, 390, false)                                                                                          \
    X(WishList, 244, false)                                                                                            \
    X(WantedItem, 325, false)                                                                                          \
    X(LowPriority, 326, false)                                                                                         \
    X(SearchResultsFor, 352, true)                                                                                     \
    X(MovieTitle, 353, false)                                                                                          \
    X(SearchCaption, 354, false)                                                                                       \
    X(DownloadQueue, 357, false)                                                                                       \
    X(KeepDownloadQueue, 1252, false)                                                                                  \
    X(SeriesTitle, 1389, false)                                                                                        \
    X(Downloading, 1439, false)                                                                                        \
    X(PleaseWaitCaption, 1657, false)                                                                                  \
    X(Media, 15, false)                                                                                                \
    X(MediaType, 35, false)                                                                                            \
    X(OriginalTitle, 54, false)                                                                                        \
    X(Close, 64, false)                                                                                                \
    X(Cast, 115, false)                                                                                                \
    X(Remove, 145, false)                                                                                              \
    X(RegionCode, 172, false)                                                                                          \
    X(ReleaseDate, 174, false)                                                                                         \
    X(Genres, 180, false)                                                                                              \
    X(Priority, 323, false)                                                                                            \
    X(PlotOutline, 1414, false)                                                                                        \
    X(DescriptionHint, 341, false)                                                                                     \
    X(UpdateAvailable, 1301, false)                                                                                    \
    X(ChooseYourLanguage, 1408, false)                                                                                 \
    X(FirstStartIntroduction, 1409, true)                                                                              \
    X(CreateNewDatabase, 1410, false)                                                                                  \
    X(OpenExistingDatabaseLink, 1411, false)                                                                           \
    X(OpenDatabaseTitle, 1412, true)                                                                                   \
    X(CreateDatabaseTitle, 1413, false)                                                                                \
    X(ErrorHeading, 1415, false)                                                                                       \
    X(ErrorProblem, 1416, false)                                                                                       \
    X(ErrorSolution, 1417, false)                                                                                      \
    X(ErrorDetail, 1418, false)                                                                                        \
    X(InternetFailure, 1419, false)                                                                                    \
    X(InternetFailureSolution, 1420, false)                                                                            \
    X(NoTriviaFound, 1441, false)                                                                                      \
    X(OpenFailure, 1472, false)                                                                                        \
    X(OpenFailureServer, 1473, false)                                                                                  \
    X(OpenFailureEngine, 1474, false)                                                                                  \
    X(HoursShort, 1507, false)                                                                                         \
    X(NetworkConnectCaption, 1561, false)                                                                              \
    X(NetworkConnectExplanation, 1562, false)                                                                          \
    X(NetworkConnectAddress, 1563, false)                                                                              \
    X(TestConnection, 1564, false)                                                                                     \
    X(ViewLatestAdditions, 1587, false)                                                                                \
    X(RebuildingThumbnails, 1696, false)                                                                               \
    X(ViewTopRated, 1737, false)                                                                                       \
    X(ViewBluRay, 1738, false)                                                                                         \
    X(ViewOscarMovies, 1739, false)                                                                                    \
    X(ViewOscarPeople, 1740, false)                                                                                    \
    X(ViewUnwatched, 1741, false)                                                                                      \
    X(SiteRefused, 1856, true)                                                                                         \
    X(Title, 21, false)                                                                                                \
    X(SelectAFolder, 68, false)                                                                                        \
    X(DeleteEntry, 72, true)                                                                                           \
    X(DeleteSelectedEntries, 73, true)                                                                                 \
    X(UseClipboardPicture, 101, false)                                                                                 \
    X(DeleteCaption, 168, false)                                                                                       \
    X(SelectEntries, 277, false)                                                                                       \
    X(NoImdbNumber, 1271, false)                                                                                       \
    X(MovieFileNotFound, 1475, false)                                                                                  \
    X(DeleteMovieFiles, 1595, false)                                                                                   \
    X(UnsavedChangesQuestion, 25, false)                                                                               \
    X(NewMovie, 30, false)                                                                                             \
    X(NewMedia, 39, false)                                                                                             \
    X(SeqNumberInUse, 44, false)                                                                                       \
    X(EntryProperties, 45, false)                                                                                      \
    X(NewEntry, 46, false)                                                                                             \
    X(DeleteThisEntry, 269, false)                                                                                     \
    X(CopyShowsSavedState, 651, false)                                                                                 \
    X(SeveralFiles, 1600, false)                                                                                       \
    X(DateAdded, 1648, false)                                                                                          \
    X(DateModified, 1649, false)                                                                                       \
    X(PartOfMovieGroup, 1770, true)                                                                                    \
    X(PicturePreview, 110, false)                                                                                      \
    X(Filename, 136, false)                                                                                            \
    X(SeqNumber, 169, false)                                                                                           \
    X(CoverArtExport, 1299, false)                                                                                     \
    X(DestinationDirectory, 1300, false)                                                                               \
    X(IncludeBackCoverArt, 1664, false)                                                                                \
    X(Turn, 1776, false)                                                                                               \
    X(CoverExportFolderNotWritable, 1857, true)                                                                        \
    X(CoverExportNoFolder, 1858, false)                                                                                \
    X(NotANumber, 1859, true)                                                                                          \
    X(NotADate, 1860, true)                                                                                            \
    X(EntryNotSaved, 1861, false)                                                                                      \
    X(EntryNotSavedSolution, 1862, false)                                                                              \
    X(TitlesNotStored, 1863, true)                                                                                     \
    X(NoBackupYet, 61, false)                                                                                          \
    X(CreateBackupFolderQuestion, 62, false)                                                                           \
    X(BackupFolderRefused, 63, false)                                                                                  \
    X(BackupMade, 65, false)                                                                                           \
    X(RestoreFileMissing, 66, false)                                                                                   \
    X(RestoreQuestion, 67, false)                                                                                      \
    X(BackupButton, 122, false)                                                                                        \
    X(RestoreButton, 123, false)                                                                                       \
    X(BackupCaption, 124, false)                                                                                       \
    X(BackupExplanation, 126, false)                                                                                   \
    X(RestoreExplanation, 127, false)                                                                                  \
    X(BackupTitle, 128, false)                                                                                         \
    X(RestoreTitle, 129, false)                                                                                        \
    X(Folder, 130, false)                                                                                              \
    X(Progress, 274, false)                                                                                            \
    X(BackupPage, 376, false)                                                                                          \
    X(NewerDatabase, 384, false)                                                                                       \
    X(MakingBackup, 399, false)                                                                                        \
    X(UpgradeSubtitle, 431, false)                                                                                     \
    X(UpgradeCaption, 1625, false)                                                                                     \
    X(UpgradeTitle, 1626, false)                                                                                       \
    X(DatabaseVersion, 1627, false)                                                                                    \
    X(LatestVersion, 1628, false)                                                                                      \
    X(UpgradeHelp, 1629, false)                                                                                        \
    X(UpgradeFinished, 1630, false)                                                                                    \
    X(UpdatePageNotSecure, 1870, false)                                                                                \
    X(StopOperationToClose, 1880, false)                                                                               \
    X(StopOperationBeforeSwitching, 1881, false)                                                                       \
    X(Stop, 1882, false)                                                                                               \
    X(FetchTooSlow, 1900, true)                                                                                        \
    X(FetchTooLarge, 1901, true)                                                                                       \
    X(DatabaseInUse, 1902, true)                                                                                       \
    X(CollectionIncomplete, 1903, true)                                                                                \
    X(StoreConflict, 1904, true)                                                                                       \
    X(TitlesStillQueued, 1905, true)                                                                                   \
    X(NotATitlePage, 1906, true)                                                                                       \
    X(EntriesNotDeleted, 1940, true)                                                                                   \
    X(ViewDialogCaption, 84, false)                                                                                    \
    X(BuiltInViewsNotDeletable, 86, false)                                                                             \
    X(NameCaption, 117, false)                                                                                         \
    X(CreateViewHeader, 263, false)                                                                                    \
    X(FilterButton, 279, false)                                                                                        \
    X(WildcardHelp, 284, false)                                                                                        \
    X(WildcardAny, 285, false)                                                                                         \
    X(WildcardOne, 286, false)                                                                                         \
    X(OperatorContains, 287, false)                                                                                    \
    X(OperatorLike, 288, false)                                                                                        \
    X(OperatorIsEmpty, 289, false)                                                                                     \
    X(ConditionAnd, 290, false)                                                                                        \
    X(ConditionOr, 291, false)                                                                                         \
    X(FieldOperatorRefused, 296, true)                                                                                 \
    X(AdvancedFindCaption, 260, false)                                                                                 \
    X(FindNow, 278, false)                                                                                             \
    X(Help, 197, false)                                                                                                \
    X(SearchFailed, 295, false)                                                                                        \
    X(Yes, 1005, false)                                                                                                \
    X(No, 1006, false)                                                                                                 \
    X(Nominated, 1717, false)                                                                                          \
    X(Won, 1718, false)                                                                                                \
    X(ViewDetails, 440, false)                                                                                         \
    X(SortingButton, 1256, false)                                                                                      \
    X(ViewNameInUse, 1257, false)                                                                                      \
    X(EditViewCaption, 1258, false)                                                                                    \
    X(ArrangeViewsCaption, 1701, false)                                                                                \
    X(MoveUp, 1702, false)                                                                                             \
    X(MoveDown, 1703, false)                                                                                           \
    X(ViewDialogHelp, 1725, false)                                                                                     \
    X(LimitResults, 1756, false)                                                                                       \
    X(AtMostResults, 1758, true)                                                                                       \
    X(OperatorIsNotEmpty, 1784, false)                                                                                 \
    X(BackupFailed, 1950, false)                                                                                       \
    X(BackupFailedSolution, 1951, false)                                                                               \
    X(RestoreFailed, 1952, false)                                                                                      \
    X(RestoreFailedSolution, 1953, false)                                                                              \
    X(BackupNotACollection, 1954, false)                                                                               \
    X(BackupOfNewerVersion, 1955, true)                                                                                \
    X(BackupFolderNotCreated, 1956, true)                                                                              \
    X(OlderEngineDatabase, 1957, true)                                                                                 \
    X(OlderEngineSolution, 1958, false)                                                                                \
    X(NewerEngineDatabase, 1959, true)                                                                                 \
    X(ConversionFailed, 1960, false)                                                                                   \
    X(SafetyCopyFailed, 1961, true)                                                                                    \
    X(RestoredWithSafetyCopy, 1962, true)                                                                              \
    X(DatabaseConverted, 1963, true)                                                                                   \
    X(PersonProperties, 27, false)                                                                                     \
    X(ClipboardHasNoPicture, 102, false)                                                                               \
    X(AddButton, 114, false)                                                                                           \
    X(Crew, 116, false)                                                                                                \
    X(PersonName, 117, false)                                                                                          \
    X(NewPersonCaption, 226, false)                                                                                    \
    X(AwardNominated, 1717, false)                                                                                     \
    X(AwardWon, 1718, false)                                                                                           \
    X(BackupIncomplete, 1964, false)                                                                                   \
    X(NotADateOrDay, 2000, true)                                                                                       \
    X(UnknownOperator, 2001, true)                                                                                     \
    X(NotASearchableField, 2002, true)                                                                                 \
    X(UnknownCondition, 2003, true)                                                                                    \
    X(ViewFilterRefused, 2004, false)                                                                                  \
    X(IconLabel, 2005, false)                                                                                          \
    X(UserViewMissing, 2006, true)                                                                                     \
    X(ViewNotStored, 2007, false)                                                                                      \
    X(JoinRowsWith, 2008, false)                                                                                       \
    X(ViewNotDeleted, 2009, false)                                                                                     \
    X(DueDateBeforeLoan, 2080, false)                                                                                  \
    X(ItemNotMoved, 2081, true)                                                                                        \
    X(PersonNameMissing, 2170, false)                                                                                  \
    X(BirthYearNotAYear, 2171, false)                                                                                  \
    X(PictureNotReadable, 2172, false)                                                                                 \
    X(NewPersonHint, 2173, false)                                                                                      \
    X(PersonNotSaved, 2174, false)                                                                                     \
    X(PersonNotSavedSolution, 2175, false)                                                                             \
    X(PersonNotFound, 2176, false)                                                                                     \
    X(CastCrewNotChanged, 2177, false)                                                                                 \
    X(ClearSearch, 2230, false)

namespace Txt {

#define REELNEST_TEXT_CONSTANT(name, number, withArg) name = number,
enum Number : int { REELNEST_LANGUAGE_TEXTS(REELNEST_TEXT_CONSTANT) };
#undef REELNEST_TEXT_CONSTANT

struct Entry
{
    const char *name;
    int number;
    bool withArg;
};

#define REELNEST_TEXT_ENTRY(name, number, withArg) Entry{#name, number, withArg},
inline constexpr Entry AllUsed[] = {REELNEST_LANGUAGE_TEXTS(REELNEST_TEXT_ENTRY)};
#undef REELNEST_TEXT_ENTRY

} // namespace Txt
