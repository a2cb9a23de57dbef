// Makes a small invented collection for tools/screenshot: a dozen movies with drawn covers,
// ratings, running times, loans (one of them overdue), a trailer, a few people with pictures and a
// cast, episodes and awards, and a wish list, so every layout and the info pane have something to
// show.
//
//   screenshot-collection PATH.fdb

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/SortTitles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

namespace {

struct DemoMovie
{
    const char *title;
    const char *tagline;
    int year;
    int minutes;
    int rating;
    QColor color;
};

QByteArray jpegBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

QByteArray cover(const DemoMovie &movie, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, movie.color.lighter(140));
    gradient.setColorAt(1, movie.color.darker(180));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QColor(255, 255, 255, 60));
    for (int i = 0; i < 6; ++i)
        painter.drawEllipse(QPointF(size.width() * 0.7, size.height() * 0.3), 20.0 + i * 18, 20.0 + i * 18);
    QFont font;
    font.setBold(true);
    font.setPixelSize(size.width() / 8);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(10, size.height() / 2, size.width() - 20, size.height() / 2 - 10),
                     Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, QString::fromUtf8(movie.title));
    painter.end();
    return jpegBytes(image);
}

// The first medium gets what the movie editor shows: a second content, a back cover and the
// lists of its first movie.
void addEditorDetails(FbConnection &db, const DemoMovie &first)
{
    const QStringList statements = {
        "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, MOVIETIME, USERRATING, DISCNO) values "
        "(1, 13, 2, 'The Lighthouse Keeper: Behind the Light', 'lighthouse keeper: behind the light', 48, 6, 1)",
        "update MOVIE set ORIGTITLE = TITLE, STUDIO = 'Harbour Light Pictures', RELEASEDATE = '2014-09-12', "
        "LASTWATCHEDDATE = '2024-02-17', IMDBID = 1234567, OFFICIALSITE = 'https://example.org/lighthouse', "
        "PLOT = 'A keeper on a remote island finds a message in the lamp room.', BUDGET = 4500000, "
        "GROSSREVENUE = 12800000, IMDBRATING = 7.8, ROTTEN_RATING = 91 where MOVIE_ID = 1",
        "update MEDIA set EDITION = 'Collector''s Edition', UPC = '5051234567890', STATUS = 'Owned', "
        "BUYDATE = '2023-11-24', BUYPRICE = 19.99, NOOFDISCS = 2, MEDIAOWNER = 'Mara' where MEDIA_ID = 1",
        "insert into GENRE (MOVIE_ID, GENRE_ID) select 1, GENRE_ID from GENRELIST where NAME = 'Drama'",
        "insert into FEATURES (MOVIE_ID, AUTOINDEX, NAME) values (1, 1, 'Making-of')",
        "insert into FEATURES (MOVIE_ID, AUTOINDEX, NAME) values (1, 2, 'Director''s commentary')",
        "insert into FEATURES (MOVIE_ID, AUTOINDEX, NAME) values (1, 3, 'Deleted scenes')",
        "insert into FILMINGLOCATION (MOVIE_ID, AUTOINDEX, NAME) values (1, 1, 'Lofoten, Norway')",
        "insert into SOUNDTRACK (MOVIE_ID, AUTOINDEX, TITLE, PERFORMER) values (1, 1, 'Beacon', 'The Tidewater "
        "Quartet')",
        "insert into KEYWORDLIST (KEYWORD_ID, NAME) values (1, 'Lighthouse')",
        "insert into KEYWORD (MOVIE_ID, KEYWORD_ID) values (1, 1)",
    };
    for (const QString &statement : statements)
        FbQuery::execute(db, statement);
    FbQuery back(db);
    back.setSql(QStringLiteral("update MEDIA_GFX set BACKCOVER_BLOB = :COVER where MEDIA_ID = 1"));
    DemoMovie backSide = first;
    backSide.color = first.color.darker(130);
    back.setParam(QStringLiteral("COVER"), cover(backSide, QSize(400, 574)));
    back.exec();
}

// A drawn head and shoulders for a person's picture.
QByteArray portrait(const QColor &color)
{
    QImage image(QSize(120, 160), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, image.height());
    gradient.setColorAt(0, color.lighter(170));
    gradient.setColorAt(1, color.lighter(120));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color.darker(160));
    painter.drawEllipse(QPointF(60, 62), 27, 32);
    painter.drawRoundedRect(QRectF(18, 102, 84, 80), 36, 36);
    painter.end();
    return jpegBytes(image);
}

// The first movie gets a cast beside its director, the people pictures, and its lead actor a
// biography, trivia and an award, for the "Cast and Credits" tab and the person window.
void addCastDetails(FbConnection &db, int personCount)
{
    const QStringList statements = {
        "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, CHARACTERNAME, LEADROLE) values "
        "(1, 2, 0, 1, 'Elias Brandt', 1)",
        "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, CHARACTERNAME, LEADROLE) values "
        "(1, 3, 0, 2, 'Hanne Solberg', 1)",
        "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, CHARACTERNAME, LEADROLE) values "
        "(1, 4, 0, 3, 'The Ferryman', 0)",
        "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, CHARACTERNAME, LEADROLE) values "
        "(1, 6, 0, 4, 'Young Elias', 0)",
        "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values (1, 5, 2, 2)",
        "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values (1, 1, 3, 3)",
        "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, CHARACTERNAME, LEADROLE) values "
        "(3, 2, 0, 1, 'Captain Vos', 1)",
        "update PERSON set IMDBID = 7654321, BIO = 'Born on the west coast, Jonas Reyes began on the stage of a "
        "travelling theatre before his first film role. He is known for quiet, weathered characters.', "
        "TRIVIA = 'Learned to sail for his part in The Lighthouse Keeper.' where PERSON_ID = 2",
        "insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, ORGANIZATION, NAME, AWARDYEAR, RESULT, CATEGORY) values "
        "(1, 1, 'Northern Lights Film Festival', 'Golden Beacon', 2015, 1, 'Best Actor')",
        "insert into MOVIEAWARDS_PERSON (MOVIE_ID, AUTOINDEX, PERSON_ID) values (1, 1, 2)",
    };
    for (const QString &statement : statements)
        FbQuery::execute(db, statement);
    FbQuery picture(db);
    picture.setSql(QStringLiteral("update PERSON set PICTURE = :PICTURE where PERSON_ID = :ID"));
    for (int id = 1; id <= personCount; ++id) {
        picture.setParam(QStringLiteral("ID"), id);
        picture.setParam(QStringLiteral("PICTURE"), portrait(QColor::fromHsv((id * 53) % 360, 90, 150)));
        picture.exec();
    }
}

// The first movie gets what the info pane shows beside its cast: episodes (one of them watched),
// trivia, technical data, a second won award and a nomination, a movie group and a series.
void addPaneDetails(FbConnection &db)
{
    const QStringList statements = {
        "insert into TVSERIES (TVSERIES_ID, MOVIE_ID, EPISODE, EPISODENAME, EPISODETIME, AIRDATE, LASTWATCHEDDATE) "
        "values (1, 1, 1, 'The Lamp Room', 52, '2014-09-12', '2024-02-10')",
        "insert into TVSERIES (TVSERIES_ID, MOVIE_ID, EPISODE, EPISODENAME, EPISODETIME, AIRDATE) values (2, 1, 2, "
        "'Fog Signals', 49, '2014-09-19')",
        "insert into TVSERIES (TVSERIES_ID, MOVIE_ID, EPISODE, EPISODENAME, EPISODETIME, AIRDATE) values (3, 1, 3, "
        "'The Ferryman''s Debt', 55, '2014-09-26')",
        "insert into TVSERIES (TVSERIES_ID, MOVIE_ID, EPISODE, EPISODENAME, EPISODETIME, AIRDATE) values (4, 1, 4, "
        "'Landfall', 61, '2014-10-03')",
        "update MOVIE set TRIVIA = 'The lighthouse was built on a studio lot and shipped to the island in pieces.', "
        "SERIESNAME = 'Coastal Tales', GROUP_ID = 1 where MOVIE_ID = 1",
        "update MOVIE set GROUP_ID = 1 where MOVIE_ID = 13",
        "insert into MOVIEGROUP (GROUP_ID, NAME) values (1, 'The Lighthouse Keeper Collection')",
        "insert into TECHNICALDATALIST (TECHNICALDATA_ID, NAME) values (1, 'Aspect Ratio')",
        "insert into TECHNICALDATALIST (TECHNICALDATA_ID, NAME) values (2, 'Sound Mix')",
        "insert into TECHNICALDATALIST (TECHNICALDATA_ID, NAME) values (3, 'Camera')",
        "insert into TECHNICALDATA (MOVIE_ID, AUTOINDEX, TECHNICALDATA_ID, DATAVALUE) values (1, 1, 1, '2.39 : 1')",
        "insert into TECHNICALDATA (MOVIE_ID, AUTOINDEX, TECHNICALDATA_ID, DATAVALUE) values (1, 2, 2, 'Dolby "
        "Digital')",
        "insert into TECHNICALDATA (MOVIE_ID, AUTOINDEX, TECHNICALDATA_ID, DATAVALUE) values (1, 3, 3, 'Arri Alexa')",
        "insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, ORGANIZATION, NAME, AWARDYEAR, RESULT, CATEGORY) values "
        "(1, 2, 'Harbour Film Critics', 'Critics Award', 2015, 1, 'Best Cinematography')",
        "insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, ORGANIZATION, NAME, AWARDYEAR, RESULT, CATEGORY) values "
        "(1, 3, 'Northern Lights Film Festival', 'Golden Beacon', 2015, 0, 'Best Film')",
    };
    for (const QString &statement : statements)
        FbQuery::execute(db, statement);
}

} // namespace

// Loans dated from today, so that one is always overdue, one is due later and one has no due date;
// and a wish list with released, coming and ordered items.
void addLoansAndWishes(FbConnection &db)
{
    const QDate today = QDate::currentDate();
    const QStringList loans = {
        "insert into LENDLIST (LEND_ID, IDNUMBER, NAME, PHONE, EMAIL, COMMENTS) values (2, 2, 'Lena Brandt', "
        "'+49 30 5550199', 'lena@example.org', 'Neighbour, returns on Sundays')",
        QStringLiteral("update MEDIA set LEND_ID = 1, LENDDATE = %1, LEND_RETURNDATE = %2 where MEDIA_ID = 3")
            .arg(SqlDate(today.addDays(-40)), SqlDate(today.addDays(-10))),
        QStringLiteral("update MEDIA set LEND_ID = 2, LENDDATE = %1, LEND_RETURNDATE = %2 where MEDIA_ID = 6")
            .arg(SqlDate(today.addDays(-5)), SqlDate(today.addDays(9))),
        QStringLiteral("update MEDIA set LEND_ID = 2, LENDDATE = %1, LEND_RETURNDATE = '1899-12-30' where "
                       "MEDIA_ID = 9")
            .arg(SqlDate(today.addDays(-2))),
    };
    for (const QString &sql : loans)
        FbQuery::execute(db, sql);
    // Loans that ended, for the loan history.
    const QString ended = QStringLiteral(
        "insert into LOAN_HISTORY (LOANHISTORY_ID, MEDIA_ID, LEND_ID, BORROWER, TITLE, LENDDATE, DUEDATE, RETURNDATE) "
        "select next value for GEN_LOAN_HISTORY_ID, MEDIA_ID, %1, (select NAME from LENDLIST where LEND_ID = %1), "
        "TITLE, %2, %3, %4 from MEDIA where MEDIA_ID = %5");
    FbQuery::execute(
        db,
        ended.arg(2).arg(SqlDate(today.addDays(-90)), SqlDate(today.addDays(-76)), SqlDate(today.addDays(-70))).arg(3));
    FbQuery::execute(db,
                     ended.arg(2)
                         .arg(SqlDate(today.addDays(-60)), QStringLiteral("'1899-12-30'"), SqlDate(today.addDays(-45)))
                         .arg(1));
    FbQuery::execute(
        db,
        ended.arg(1).arg(SqlDate(today.addDays(-30)), SqlDate(today.addDays(-16)), SqlDate(today.addDays(-12))).arg(6));

    struct Wish
    {
        const char *title;
        int priority;
        int releaseInDays; // 0: no release date
        const char *heard;
        bool ordered;
        const char *shop;
        double price;
        int rating;
        QColor color;
    };
    const QList<Wish> wishes = {
        {"Harbour of Lanterns", 0, -1, "Film festival", true, "Disc Corner", 24.99, 0, QColor(160, 70, 40)},
        {"The Glass Orchard II", 1, 45, "Trailer", false, "", 0, 0, QColor(60, 130, 80)},
        {"Silent Meridian", 0, -300, "A friend", false, "", 0, 8, QColor(40, 60, 120)},
        {"Birds of the Northern Sky", 2, 0, "Magazine", false, "", 0, 0, QColor(90, 120, 140)},
        {"Tin Soldier Blues", 1, 12, "Radio", true, "Media Bazaar", 17.5, 0, QColor(120, 100, 40)},
        {"Autumn Signal", 2, -30, "Podcast", false, "", 0, 6, QColor(170, 90, 50)},
    };
    FbQuery wish(db);
    wish.setSql(QStringLiteral(
        "insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE, RELEASEDATE, WHEREHEARD, ORDERED, ORDEREDFROM, BUYPRICE, "
        "MEDIATYPE_ID, ACTION_ID, USERRATING, WATCHED, DATE_ADDED, DATE_MODIFIED, FRONTCOVER_BLOB) values (:ID, "
        ":PRIORITY, :TITLE, :RELEASE, :HEARD, :ORDERED, :SHOP, :PRICE, :TYPE, :ACTION, :RATING, :WATCHED, :ADDED, "
        ":ADDED, :COVER)"));
    for (int i = 0; i < wishes.size(); ++i) {
        const Wish &w = wishes.at(i);
        wish.setParam(QStringLiteral("ID"), i + 1);
        wish.setParam(QStringLiteral("PRIORITY"), w.priority);
        wish.setParam(QStringLiteral("TITLE"), QString::fromUtf8(w.title));
        wish.setParam(QStringLiteral("RELEASE"),
                      w.releaseInDays == 0 ? QVariant() : QVariant(today.addDays(w.releaseInDays)));
        wish.setParam(QStringLiteral("HEARD"), QString::fromUtf8(w.heard));
        wish.setParam(QStringLiteral("ORDERED"), w.ordered ? 1 : 0);
        wish.setParam(QStringLiteral("SHOP"), QString::fromUtf8(w.shop));
        wish.setParam(QStringLiteral("PRICE"), w.price);
        wish.setParam(QStringLiteral("TYPE"), i % 2 == 0 ? 1 : 4);
        wish.setParam(QStringLiteral("ACTION"), i % 3 == 2 ? 1 : 0);
        wish.setParam(QStringLiteral("RATING"), w.rating);
        wish.setParam(QStringLiteral("WATCHED"), w.rating > 0 ? 1 : 0);
        wish.setParam(QStringLiteral("ADDED"), today.addDays(-20 + i));
        const DemoMovie look{w.title, "", 0, 0, 0, w.color};
        wish.setParam(QStringLiteral("COVER"), cover(look, QSize(200, 287)));
        wish.exec();
    }
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: screenshot-collection PATH.fdb\n");
        return 2;
    }
    LoadLanguageTexts();
    ForceDataFolders();
    const QString path = QFileInfo(args.at(1)).absoluteFilePath();
    TDM1 dm;
    if (!dm.CreateRNZDB(path, false, true, false))
        return 1;

    const QList<DemoMovie> movies = {
        {"The Lighthouse Keeper", "Some lights never go out.", 2014, 112, 8, QColor(40, 90, 150)},
        {"Orchard of Glass", "Everything breaks in time.", 2009, 97, 7, QColor(60, 130, 80)},
        {"Midnight Ferry", "The last crossing.", 2019, 124, 9, QColor(30, 40, 90)},
        {"Paper Comets", "Dream small. Fly far.", 2021, 88, 6, QColor(200, 120, 40)},
        {"The Quiet Cartographer", "Every map hides a way home.", 2011, 131, 10, QColor(120, 80, 60)},
        {"Salt and Thunder", "The sea keeps score.", 2004, 109, 5, QColor(50, 110, 130)},
        {"Velvet Static", "Tune in. Drop out.", 1998, 101, 7, QColor(130, 40, 110)},
        {"A Winter in Lisbon", "Love arrives by tram.", 2016, 118, 8, QColor(170, 60, 60)},
        {"Copper Canyon Run", "Two brothers. One race.", 1987, 95, 6, QColor(180, 90, 30)},
        {"Northbound", "The road remembers.", 2023, 142, 9, QColor(70, 70, 80)},
        {"Garden of Echoes", "Listen closely.", 2007, 54, 4, QColor(90, 140, 60)},
        {"The Clockmaker's Daughter", "Time is a family business.", 2013, 126, 8, QColor(110, 90, 40)},
    };
    const QStringList people = {"Mara Ellison",     "Jonas Reyes",      "Ines Okafor",
                                "Tobias Lindqvist", "Priya Nandakumar", "Felix Hartmann"};
    try {
        FbConnection &db = dm.MainConnection;
        FbQuery::execute(db, QStringLiteral("insert into LENDLIST (LEND_ID, NAME, PHONE) values (1, 'Sam Okoro', "
                                            "'555-0142')"));
        FbQuery media(db);
        media.setSql(QStringLiteral(
            "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, MEDIATIME, MEDIATYPE_ID, SEQNUMBER, LOCATION, LEND_ID, "
            "LENDDATE, DATE_ADDED, FRONTCOVER_BLOB) values (:ID, :TITLE, :SORT, :MINUTES, :TYPE, :ID, :LOCATION, "
            ":LEND, :LENDDATE, current_timestamp, :COVER)"));
        FbQuery gfx(db);
        gfx.setSql(QStringLiteral("insert into MEDIA_GFX (MEDIA_ID, FRONTCOVER_BLOB) values (:ID, :COVER)"));
        FbQuery movie(db);
        movie.setSql(QStringLiteral(
            "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, TAGLINE, PRODUCTIONYEAR, "
            "MOVIETIME, USERRATING, WATCHED, CLIPPATH, THREED_ENABLED, FOURK_ENABLED, PLOTOUTLINE, THEATERDATE) "
            "values (:ID, :ID, 1, :TITLE, :SORT, :TAGLINE, :YEAR, :MINUTES, :RATING, :WATCHED, :CLIP, :THREED, "
            ":FOURK, :OUTLINE, :THEATERDATE)"));
        for (int i = 0; i < movies.size(); ++i) {
            const DemoMovie &m = movies.at(i);
            const int id = i + 1;
            const QString title = QString::fromUtf8(m.title);
            media.setParam(QStringLiteral("ID"), id);
            media.setParam(QStringLiteral("TITLE"), title);
            media.setParam(QStringLiteral("SORT"), MakeSortTitle(title));
            media.setParam(QStringLiteral("MINUTES"), m.minutes);
            media.setParam(QStringLiteral("TYPE"), i % 3 == 0 ? 4 : 1);
            media.setParam(QStringLiteral("LOCATION"), QStringLiteral("Shelf %1").arg(QChar(u'A' + i % 4)));
            media.setParam(QStringLiteral("LEND"), i == 2 ? 1 : -1);
            media.setParam(QStringLiteral("LENDDATE"), i == 2 ? QVariant(QDate(2024, 3, 2)) : QVariant());
            media.setParam(QStringLiteral("COVER"), cover(m, QSize(200, 287)));
            media.exec();
            gfx.setParam(QStringLiteral("ID"), id);
            gfx.setParam(QStringLiteral("COVER"), cover(m, QSize(400, 574)));
            gfx.exec();
            movie.setParam(QStringLiteral("ID"), id);
            movie.setParam(QStringLiteral("TITLE"), title);
            movie.setParam(QStringLiteral("SORT"), MakeSortTitle(title));
            movie.setParam(QStringLiteral("TAGLINE"), QString::fromUtf8(m.tagline));
            movie.setParam(QStringLiteral("YEAR"), QString::number(m.year));
            movie.setParam(QStringLiteral("MINUTES"), m.minutes);
            movie.setParam(QStringLiteral("RATING"), m.rating);
            movie.setParam(QStringLiteral("WATCHED"), i % 2);
            movie.setParam(QStringLiteral("CLIP"), i % 4 == 1 ? QStringLiteral("trailer.mp4") : QString());
            movie.setParam(QStringLiteral("THREED"), i == 5 ? 1 : 0);
            movie.setParam(QStringLiteral("FOURK"), i % 5 == 0 ? 1 : 0);
            movie.setParam(QStringLiteral("OUTLINE"), QString::fromUtf8(m.tagline));
            movie.setParam(QStringLiteral("THEATERDATE"), QDate(m.year, 1 + i % 12, 10));
            movie.exec();
            FbQuery::execute(
                db, QStringLiteral("insert into GENRE (MOVIE_ID, GENRE_ID) values (%1, %2)").arg(id).arg(i % 9));
        }
        addEditorDetails(db, movies.first());
        addLoansAndWishes(db);
        for (int p = 0; p < people.size(); ++p) {
            FbQuery::execute(db, QStringLiteral("insert into PERSON (PERSON_ID, NAME, BIRTHYEAR) values (%1, %2, "
                                                "'%3')")
                                     .arg(p + 1)
                                     .arg(QuotedStr(people.at(p)))
                                     .arg(1950 + p * 7));
            for (int m = p; m < movies.size(); m += people.size())
                FbQuery::execute(db, QStringLiteral("insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) "
                                                    "values (%1, %2, 1, 1)")
                                         .arg(m + 1)
                                         .arg(p + 1));
        }
        addCastDetails(db, int(people.size()));
        addPaneDetails(db);
        db.commitRetaining();
    } catch (const FbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}
