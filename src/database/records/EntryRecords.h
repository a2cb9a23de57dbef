#pragma once

#include <QDate>
#include <QImage>
#include <QString>

// The records behind every write of a medium or a movie row (the stores are MediaStore and
// MovieStore). The caller fills a record field by field; text fields apply their cut rule on
// assignment, so a record never holds a value its column would refuse.

// How a record text is shaped after it is cut to its length and trimmed.
enum class TextRule {
    Keep,  // as cut and trimmed
    Lower, // sort titles: lower-cased as well
    Path,  // file paths: lower-cased only where the file system ignores case (Windows)
};

// The first maxLength characters of text, trimmed, then shaped by rule. Characters are Unicode code
// points, as the columns count them: a character outside the basic plane is kept whole or dropped,
// never split. When lower-casing lengthens the text (some letters become two), it is cut again.
QString CutRecordText(const QString &text, int maxLength, TextRule rule = TextRule::Keep);

// A text field with its cut rule, applied on every assignment. ColumnLength is the column's width
// where it is wider than the editor's cut.
template <int MaxLength, TextRule Rule = TextRule::Keep, int ColumnLength = MaxLength> class RecordText
{
public:
    RecordText() = default;
    RecordText(const QString &text)
        : m_value(CutRecordText(text, MaxLength, Rule))
    {}
    RecordText &operator=(const QString &text)
    {
        m_value = CutRecordText(text, MaxLength, Rule);
        return *this;
    }
    // Cut to the column's width instead: downloads keep more of a studio or series name than the
    // editor's field takes, as they always have.
    void setUpToColumn(const QString &text) { m_value = CutRecordText(text, ColumnLength, Rule); }
    const QString &value() const { return m_value; }
    operator const QString &() const { return m_value; }

private:
    QString m_value;
};

// The zero date (30 December 1899) that stands for an empty date.
QDate ZeroDate();

// A cover as the writer stores it: a picture (in full size and reduced), none (the cover is
// cleared), or the stored bytes kept as they are. Storing a picture encodes it again, so a cover the
// user did not change is kept rather than written back.
class RecordCover
{
public:
    RecordCover() = default;
    RecordCover(const QImage &image)
        : m_image(image)
    {}
    static RecordCover Kept()
    {
        RecordCover cover;
        cover.m_kept = true;
        return cover;
    }
    bool isKept() const { return m_kept; }
    // Neither kept nor a picture: writing it clears the cover.
    bool isNull() const { return !m_kept && m_image.isNull(); }
    const QImage &image() const { return m_image; }

private:
    QImage m_image;
    bool m_kept = false;
};

// One MEDIA row with its covers. Keys are whole numbers held as floating point, as their columns.
struct MediaRecord
{
    double FMedia_ID = -1;
    RecordText<100> FTitle;
    RecordText<100, TextRule::Lower, 150> FTitleSort;
    int FMediaTime = 0;
    RecordText<50> FEdition;
    int FSeqNumber = 0;
    int FMediaType_ID = 0; // -1 when no media type matched
    int FRegionCode = 0;
    RecordText<13> FUPC;
    RecordCover FFrontCover;
    RecordCover FBackCover;
    RecordText<40> FLocation;
    RecordText<25> FStatus;
    double FBuyPrice = 0;
    QDate FBuyDate = ZeroDate();
    int FNoOfDiscs = 0;
    int FDeck = 0;
    int FSlot = 0;
    QString FMediaOwner; // as entered; the editor trims it
    // The loan columns belong to lending: only the store's loan writes set them.
    int FLend_ID = -1; // -1: not lent
    QDate FLendDate = ZeroDate();
    QDate FLendReturnDate = ZeroDate(); // the due date; the zero date for none

    void Clear() { *this = MediaRecord(); }
};

// One MOVIE row.
struct MovieRecord
{
    double FMedia_ID = -1;
    double FMovie_ID = -1;
    int FListIndex = -1;
    RecordText<100> FTitle;
    RecordText<100, TextRule::Lower, 150> FTitleSort;
    RecordText<50, TextRule::Keep, 80> FStudio;
    QDate FReleaseDate = ZeroDate();
    QDate FTheaterDate = ZeroDate();
    int FMovieTime = 0;
    int FCountry_ID = 0;           // -1 when nothing matched
    int FCertification_ID = 0;     // -1 when nothing matched
    int FOriginal_Language_ID = 0; // -1 when nothing matched
    RecordText<200> FOfficialSite;
    RecordText<255> FTagline;
    int FUserRating = 0; // 0-10
    int FImdbID = 0;     // 0 when none
    RecordText<100> FOrigTitle;
    RecordText<100, TextRule::Lower, 150> FOrigTitleSort;
    RecordText<255, TextRule::Path> FClipPath;
    RecordText<255> FPlotOutline;
    QString FPlot;
    QString FComments;
    QString FTrivia;
    double FBudget = 0;
    double FGrossRevenue = 0;
    int FDiscNo = 0;
    RecordText<75, TextRule::Keep, 100> FSeriesName;
    int FSeason = 0;
    QDate FLastWatchedDate = ZeroDate();
    RecordText<4> FProductionYear;
    qint16 FWatched = 0;
    qint16 FFeaturesWatched = 0;
    double FImdbRating = 0; // 0-10
    qint16 FThreeD_Enabled = 0;
    qint16 FFourK_Enabled = 0;
    int FGroup_ID = 0;
    int FGroup_Index = 0;
    RecordText<50> FDownload_Type;
    RecordText<50> FDownload_Code;
    qint16 FRottenRating = 0; // 0-100
    // Columns that the complete writes leave alone; only the narrower writes that name them set
    // them.
    RecordText<20> FTmdbID;
    QString FFileCodecName; // technical data of the movie's file, as measured
    QString FFileFormat;
    QString FFileVideoSize;
    int FFileBitRate = 0;
    int FFileFrameRate = 0;
    QString FFileStandard;
    int FFileResolution = 0;
    int FFileMaxBitRate = 0;
    qint16 FHttpError = 0;
    qint16 FTempTag = 0;

    void Clear() { *this = MovieRecord(); }
};
