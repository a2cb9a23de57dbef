// Builds the demo collection that a first start offers, and writes it as a backup file:
//
//   make-demo-collection OUTPUT.bak
//
// Everything in it is ours: public-domain films with plots we wrote, an invented TV series and
// borrower, and covers and portraits drawn here. The six standard user views are left out on
// purpose: creating the collection adds them after the restore, named in the user's language.

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/Backup.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "database/SortTitles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QtMath>

#include <cstdio>

namespace {

// One film's record. Its position in films() fixes its MOVIE_ID (index + 1), and consecutive
// entries with the same box title share one medium.
struct Film
{
    const char *title;
    int year;
    int minutes;
    const char *country;
    const char *language;
    // Each genre name is looked up in GENRELIST or added there by addFilm.
    QStringList genres;
    QStringList directors;
    QStringList cast; // "Name|Character"
    const char *plot;
    int rating; // 0..10, 0: not rated
    bool watched;
    int mediaType;   // MEDIATYPE_ID of the default rows
    const char *box; // media that hold more than one film share a box title
};

// A function-local static, so the list is built on first use. build and addAwards both index into
// it, and index + 1 is the film's MOVIE_ID in both.
const QList<Film> &films()
{
    static const QList<Film> list = {
        // One film a few lines, its fields in the order of the struct.
        // clang-format off
        {"A Trip to the Moon", 1902, 13, "France", "French", {"Sci-Fi", "Fantasy"}, {"Georges Méliès"},
         {"Georges Méliès|Professor Barbenfouillis"},
         "Astronomers fire themselves at the moon in a capsule and meet its inhabitants.", 8, true, 1, nullptr},
        {"The Great Train Robbery", 1903, 12, "USA", "English", {"Western", "Action"}, {"Edwin S. Porter"},
         {"Justus D. Barnes|Bandit"}, "Bandits hold up a train and are chased across the hills by a posse.", 6, true,
         1, nullptr},
        {"The Cabinet of Dr. Caligari", 1920, 76, "Germany", "German", {"Horror", "Mystery"}, {"Robert Wiene"},
         {"Werner Krauss|Dr. Caligari", "Conrad Veidt|Cesare"},
         "A fairground showman and his sleepwalker are suspected of a string of murders in a crooked town.", 9, true,
         4, nullptr},
        {"The Kid", 1921, 68, "USA", "English", {"Comedy", "Drama"}, {"Charles Chaplin"},
         {"Charles Chaplin|The Tramp", "Jackie Coogan|The Kid"},
         "A tramp takes in an abandoned baby and raises him among broken windows and kind tricks.", 9, true, 1,
         nullptr},
        {"Nosferatu", 1922, 94, "Germany", "German", {"Horror", "Fantasy"}, {"F. W. Murnau"},
         {"Max Schreck|Count Orlok", "Gustav von Wangenheim|Hutter"},
         "An estate agent travels east to sell a house to a count who brings the plague with him.", 10, true, 4,
         nullptr},
        {"Nanook of the North", 1922, 79, "USA", "English", {"Documentary"}, {"Robert J. Flaherty"},
         {"Allakariallak|Nanook"}, "A year with a family of the Arctic coast, hunting and building against the cold.",
         7, false, 2, nullptr},
        {"Häxan", 1922, 91, "Sweden", "Swedish", {"Documentary", "Horror"}, {"Benjamin Christensen"},
         {"Benjamin Christensen|The Devil"}, "An essay on witchcraft, told in tableaux from the middle ages onwards.",
         7, false, 1, nullptr},
        {"Safety Last!", 1923, 73, "USA", "English", {"Comedy", "Romance"}, {"Fred C. Newmeyer", "Sam Taylor"},
         {"Harold Lloyd|The Boy", "Mildred Davis|The Girl"},
         "A shop clerk who bragged to his sweetheart ends up climbing a department store by hand.", 9, true, 4,
         nullptr},
        {"Sherlock Jr.", 1924, 45, "USA", "English", {"Comedy"}, {"Buster Keaton"}, {"Buster Keaton|Projectionist",
         "Kathryn McGuire|The Girl"},
         "A projectionist who wants to be a detective dreams himself into the film on the screen.", 10, true, 1,
         "The Keaton Double Bill"},
        {"The General", 1926, 78, "USA", "English", {"Comedy", "Action"}, {"Buster Keaton", "Clyde Bruckman"},
         {"Buster Keaton|Johnnie Gray", "Marion Mack|Annabelle Lee"},
         "A train engineer chases the soldiers who stole his locomotive, and the girl on board.", 10, true, 1,
         "The Keaton Double Bill"},
        {"The Gold Rush", 1925, 95, "USA", "English", {"Comedy", "Adventure"}, {"Charles Chaplin"},
         {"Charles Chaplin|The Lone Prospector", "Georgia Hale|Georgia"},
         "A prospector in the snowbound north survives a blizzard, a hungry partner and a dance hall.", 8, true, 4,
         nullptr},
        {"Battleship Potemkin", 1925, 75, "Russia", "Russian", {"Drama"}, {"Sergei Eisenstein"},
         {"Aleksandr Antonov|Vakulinchuk"}, "Sailors rise against their officers and a port city rises with them.", 8,
         false, 1, nullptr},
        {"The Phantom of the Opera", 1925, 93, "USA", "English", {"Horror", "Romance"}, {"Rupert Julian"},
         {"Lon Chaney|The Phantom", "Mary Philbin|Christine Daaé"},
         "A masked figure under the Paris opera coaches a young singer and will not let her go.", 7, true, 2,
         nullptr},
        {"The Lost World", 1925, 93, "USA", "English", {"Adventure", "Sci-Fi"}, {"Harry O. Hoyt"},
         {"Wallace Beery|Professor Challenger", "Bessie Love|Paula White"},
         "An expedition finds a plateau where dinosaurs still live, and brings one back to London.", 6, false, 1,
         nullptr},
        {"Metropolis", 1927, 153, "Germany", "German", {"Sci-Fi", "Drama"}, {"Fritz Lang"}, {"Brigitte Helm|Maria",
         "Gustav Fröhlich|Freder"},
         "In a city split between towers and machine halls, a rich man's son follows a teacher below.", 10, true, 4,
         nullptr},
        {"Sunrise", 1927, 94, "USA", "English", {"Drama", "Romance"}, {"F. W. Murnau"}, {"George O'Brien|The Man",
         "Janet Gaynor|The Wife"},
         "A farmer tempted to drown his wife takes her to the city instead, and they fall in love again.", 9, false,
         4, nullptr},
        {"Wings", 1927, 144, "USA", "English", {"Drama", "Romance"}, {"William A. Wellman"},
         {"Clara Bow|Mary Preston", "Charles Rogers|Jack Powell"},
         "Two young men from the same town become fighter pilots and rivals in the Great War.", 8, false, 1, nullptr},
        {"Steamboat Bill, Jr.", 1928, 70, "USA", "English", {"Comedy"}, {"Charles Reisner"},
         {"Buster Keaton|William Canfield Jr.", "Ernest Torrence|Steamboat Bill"},
         "A college boy joins his father's old riverboat just before a cyclone hits the town.", 9, true, 2, nullptr},
        {"The Crowd", 1928, 98, "USA", "English", {"Drama"}, {"King Vidor"}, {"James Murray|John Sims",
         "Eleanor Boardman|Mary"},
         "A young man certain to be someone special finds out what the big city does with its millions.", 0, false, 1,
         nullptr},
        {"The Man Who Laughs", 1928, 110, "USA", "English", {"Drama", "Romance"}, {"Paul Leni"},
         {"Conrad Veidt|Gwynplaine", "Mary Philbin|Dea"},
         "A man whose face was cut into a grin as a child becomes a fairground star and a lord's heir.", 8, false, 1,
         nullptr},
        {"His Girl Friday", 1940, 92, "USA", "English", {"Comedy", "Romance"}, {"Howard Hawks"},
         {"Cary Grant|Walter Burns", "Rosalind Russell|Hildy Johnson"},
         "An editor uses one last big story to keep his best reporter, his former wife, from remarrying.", 10, true,
         1, nullptr},
        {"Detour", 1945, 68, "USA", "English", {"Crime", "Thriller"}, {"Edgar G. Ulmer"}, {"Tom Neal|Al Roberts",
         "Ann Savage|Vera"},
         "A pianist hitchhiking to Los Angeles takes a dead man's name and meets the wrong passenger.", 7, true, 0,
         nullptr},
        {"D.O.A.", 1949, 83, "USA", "English", {"Crime", "Thriller"}, {"Rudolph Maté"},
         {"Edmond O'Brien|Frank Bigelow", "Pamela Britton|Paula Gibson"},
         "A man who has been poisoned spends his last hours finding out who killed him, and why.", 8, true, 0,
         nullptr},
        {"The Little Shop of Horrors", 1960, 72, "USA", "English", {"Comedy", "Horror"}, {"Roger Corman"},
         {"Jonathan Haze|Seymour Krelboin", "Jackie Joseph|Audrey Fulquard"},
         "A florist's clumsy assistant grows a plant that talks, and that wants to be fed.", 6, false, 0, nullptr},
        {"Carnival of Souls", 1962, 78, "USA", "English", {"Horror", "Mystery"}, {"Herk Harvey"},
         {"Candace Hilligoss|Mary Henry"},
         "After a car falls from a bridge, its one survivor is drawn to an empty pavilion by the lake.", 7, false, 4,
         nullptr},
        {"Charade", 1963, 113, "USA", "English", {"Thriller", "Romance"}, {"Stanley Donen"},
         {"Cary Grant|Peter Joshua", "Audrey Hepburn|Regina Lampert"},
         "A widow in Paris is followed by men who want her husband's missing fortune, and by a charming stranger.",
         10, true, 4, nullptr},
        {"Night of the Living Dead", 1968, 96, "USA", "English", {"Horror"}, {"George A. Romero"}, {"Duane Jones|Ben",
         "Judith O'Dea|Barbra"}, "Strangers barricade themselves in a farmhouse while the dead walk outside.", 8,
         false, 0, nullptr},
        // clang-format on
    };
    return list;
}

// An invented series: one season on one disc.
struct Episode
{
    const char *name;
    int minutes;
    const char *plot;
};

// Six episodes whose minutes sum to 44 + 43 + 45 + 42 + 44 + 47 = 265, the series running time in
// addSeries. Each episode becomes one TVSERIES row.
const QList<Episode> kEpisodes = {
    {"The New Keeper", 44, "Mara takes over the lighthouse on Skerry Point and finds the log book half burnt."},
    {"Fog Signals", 43, "A fishing boat goes missing on the one night the horn stays silent."},
    {"The Supply Boat", 45, "The winter's last delivery brings a passenger nobody ordered."},
    {"Low Tide", 42, "The sea draws back further than anyone remembers and uncovers an old wreck."},
    {"Lamp Room", 44, "Mara learns who burnt the log book, and why."},
    {"First Light", 47, "A storm cuts the island off; the light has to stay lit until morning."},
};

// A byte of the title's digest: the same title always gets the same picture.
int digestByte(const QString &title, int index)
{
    // Takes the MD5 digest of the UTF-8 title, so index must be 0 to 15. The unsigned char cast
    // gives 0 to 255 rather than a negative value.
    return static_cast<unsigned char>(QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Md5).at(index));
}

QColor paletteFor(const QString &title)
{
    // Hue comes from byte 0 scaled to 0..358 (byte 128 gives 180°), saturation is 120..219 and
    // value is 120..199. The colour is therefore never grey, black or washed out.
    return QColor::fromHsv(digestByte(title, 0) * 360 / 256, 120 + digestByte(title, 1) % 100,
                           120 + digestByte(title, 2) % 80);
}

// A poster of our own: a gradient and a sunburst in the film's colour, one of four motifs picked by
// the title, the title and a line in the lower half.
QImage poster(const QString &title, const QString &line, const QColor &colour)
{
    // Every poster is 400×574; addWish scales it to half that size.
    const QSize size(400, 574);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, colour.lighter(150));
    gradient.setColorAt(0.6, colour);
    gradient.setColorAt(1, colour.darker(250));
    painter.fillRect(image.rect(), gradient);
    // The motif is centred a third of the way down, above the title area that starts at y 300.
    const QPointF centre(size.width() / 2.0, size.height() * 0.33);
    painter.setPen(QPen(QColor(255, 255, 255, 40), 3));
    // Thirty-six rays 10° apart, each 420 px long, so they run past every edge from the centre.
    for (int ray = 0; ray < 36; ++ray) {
        const double angle = ray * 10 * M_PI / 180;
        painter.drawLine(centre, centre + QPointF(std::cos(angle), std::sin(angle)) * 420);
    }
    const QColor light(255, 245, 220, 210);
    painter.setPen(Qt::NoPen);
    // Byte 3 of the digest picks one of four motifs, so the choice is fixed for a given title.
    switch (digestByte(title, 3) % 4) {
    case 0: // a crescent moon
        painter.setBrush(light);
        painter.drawEllipse(centre, 82, 82);
        painter.setBrush(colour.darker(160));
        // The crescent is made by painting a darker disc offset up and to the right over the light
        // one.
        painter.drawEllipse(centre + QPointF(22, -10), 64, 64);
        break;
    case 1: // rings
        painter.setBrush(Qt::NoBrush);
        for (int ring = 0; ring < 5; ++ring) {
            painter.setPen(QPen(QColor(255, 245, 220, 200 - ring * 30), 6));
            // Five rings with radii 20 to 92 px, fading from alpha 200 to 80.
            painter.drawEllipse(centre, 20.0 + ring * 18, 20.0 + ring * 18);
        }
        break;
    case 2: { // mountains under a sun
        painter.setBrush(light);
        painter.drawEllipse(centre + QPointF(60, -40), 40, 40);
        QPainterPath range;
        range.moveTo(30, 280);
        range.lineTo(140, 120);
        range.lineTo(210, 210);
        range.lineTo(280, 90);
        range.lineTo(370, 280);
        range.closeSubpath();
        painter.setBrush(colour.darker(170));
        painter.drawPath(range);
        break;
    }
    default: // a diamond of stripes
        // Diamonds shrink from half-width 100 to 20 in steps of 16, alternating light and dark.
        // They are drawn largest first, so each smaller one sits on top.
        for (int stripe = 0; stripe < 6; ++stripe) {
            painter.setBrush(stripe % 2 ? colour.darker(160) : light);
            const double half = 100 - stripe * 16;
            painter.drawPolygon(QPolygonF{centre + QPointF(0, -half), centre + QPointF(half, 0),
                                          centre + QPointF(0, half), centre + QPointF(-half, 0)});
        }
        break;
    }
    // A thin frame inset 12 px from every edge.
    painter.setPen(QPen(QColor(255, 255, 255, 180), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(12, 12, size.width() - 24, size.height() - 24));

    QFont titleFont(QStringLiteral("Serif"));
    titleFont.setBold(true);
    // Titles longer than 18 characters get the smaller 34 px type, so that they wrap into the 190
    // px box.
    titleFont.setPixelSize(title.size() > 18 ? 34 : 46);
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    // Bottom alignment makes wrapped titles grow upward from y 490, leaving the line below at y
    // 500 clear.
    painter.drawText(QRect(30, 300, size.width() - 60, 190), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap,
                     title.toUpper());
    QFont lineFont(QStringLiteral("Sans"));
    lineFont.setPixelSize(20);
    lineFont.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    painter.setFont(lineFont);
    painter.setPen(QColor(255, 255, 255, 220));
    painter.drawText(QRect(30, 500, size.width() - 60, 40), Qt::AlignHCenter | Qt::AlignVCenter, line);
    painter.end();
    return image;
}

// A portrait of our own: a silhouette with the person's initials.
QByteArray portrait(const QString &name)
{
    // A 120×160 picture coloured by the same digest as the posters, so the same name always gets
    // the same portrait.
    QImage image(120, 160, QImage::Format_RGB32);
    const QColor colour = paletteFor(name);
    image.fill(colour.lighter(160));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour.darker(130));
    painter.drawEllipse(QPointF(60, 58), 30, 34);
    painter.drawRoundedRect(QRectF(18, 100, 84, 80), 36, 36);
    QFont font(QStringLiteral("Sans"));
    font.setBold(true);
    font.setPixelSize(22);
    painter.setFont(font);
    painter.setPen(Qt::white);
    QString initials;
    // Takes the first letter of each space-separated word; at most three are drawn, so "Ann Lee
    // Ray Doe" shows "ALR".
    for (const QString &part : name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        initials += part.at(0);
    painter.drawText(QRect(0, 40, 120, 40), Qt::AlignCenter, initials.left(3));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded as JPEG bytes with JpegQuality, ready to bind to the PICTURE parameter.
    image.save(&buffer, "JPEG", JpegQuality);
    return bytes;
}

// Fills an empty database in a fixed order: borrower, films with their media, series, awards, wish
// list and two views. Every id is assigned here rather than by the database, so the order of the
// calls determines the ids.
class DemoBuilder
{
public:
    explicit DemoBuilder(FbConnection &db)
        : m_db(db)
    {}

    void build()
    {
        // LEND_ID 1 is the borrower that addMedium refers to for the one lent medium.
        execute(QStringLiteral("insert into LENDLIST (LEND_ID, IDNUMBER, NAME, PHONE, EMAIL) values (1, 1, "
                               "'Alex Morgan', '555-0199', 'alex.morgan@example.org')"));
        int mediaId = 0;
        QString openBox;
        int listIndex = 0;
        // A film with no box always opens a new medium. Consecutive films with the same box share
        // one medium, and their LISTINDEX counts 1, 2 within it. A box title that came back after
        // a gap would open a second medium.
        for (int i = 0; i < films().size(); ++i) {
            const Film &film = films().at(i);
            const QString box = film.box ? QString::fromUtf8(film.box) : QString();
            if (box.isEmpty() || box != openBox) {
                ++mediaId;
                listIndex = 0;
                // A boxed medium takes the box title, and its cover, price and dates come from the
                // first film of the box.
                addMedium(mediaId, box.isEmpty() ? QString::fromUtf8(film.title) : box, film, i);
            }
            openBox = box;
            // MOVIE_ID is the film's index + 1, independent of the medium.
            addFilm(mediaId, ++listIndex, i + 1, film);
        }
        // The series takes the next free ids: the 27 films fill 26 media, because two share a box,
        // so the series gets MEDIA_ID 27 and MOVIE_ID 28.
        addSeries(mediaId + 1, int(films().size()) + 1);
        addAwards();
        addWish();
        addUserViews();
        // commitRetaining keeps the connection's transaction usable, so main can still run the
        // view deletion and its own commit afterwards.
        m_db.commitRetaining();
    }

private:
    // Used only for statements built from literals, numbers and QuotedStr values.
    void execute(const QString &sql) { FbQuery::execute(m_db, sql); }

    // Inserts each distinct name once, with a drawn portrait, and caches its id. Ids run 1, 2, 3
    // in order of first use, which requires PERSON to start empty and every person to be added
    // through this method.
    int personId(const QString &name)
    {
        if (m_persons.contains(name))
            return m_persons.value(name);
        const int id = int(m_persons.size()) + 1;
        FbQuery insert(m_db);
        insert.setSql(QStringLiteral("insert into PERSON (PERSON_ID, NAME, PICTURE) values (:ID, :NAME, :PICTURE)"));
        insert.setParam(QStringLiteral("ID"), id);
        insert.setParam(QStringLiteral("NAME"), name);
        insert.setParam(QStringLiteral("PICTURE"), portrait(name));
        insert.exec();
        m_persons.insert(name, id);
        return id;
    }

    // position is the index of the medium's first film and varies the shelf, price and dates.
    void addMedium(int mediaId, const QString &title, const Film &film, int position)
    {
        // Only the medium whose first film has this one fixed title is lent. Every other medium
        // gets LEND_ID −1 and null lending dates.
        const bool lent = QString::fromUtf8(film.title) == QLatin1String("His Girl Friday");
        FbQuery media(m_db);
        media.setSql(QStringLiteral(
            "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, SEQNUMBER, MEDIATYPE_ID, REGIONCODE, LOCATION, STATUS, "
            "BUYPRICE, BUYDATE, LEND_ID, LENDDATE, LEND_RETURNDATE, NOOFDISCS, TVSERIES, DATE_ADDED, DATE_MODIFIED) "
            "values (:ID, :TITLE, :SORT, :ID, :TYPE, 2, :LOCATION, 'Owned', :PRICE, :BOUGHT, :LEND, :LENDDATE, "
            ":RETURNDATE, 1, 0, :ADDED, :ADDED)"));
        media.setParam(QStringLiteral("ID"), mediaId);
        media.setParam(QStringLiteral("TITLE"), title);
        media.setParam(QStringLiteral("SORT"), MakeSortTitle(title));
        media.setParam(QStringLiteral("TYPE"), film.mediaType);
        // Media type 0 holds files on a media server. Other media go to shelves A to D by position
        // % 4; position 5 gives shelf B.
        media.setParam(QStringLiteral("LOCATION"), film.mediaType == 0
                                                       ? QStringLiteral("Media server")
                                                       : QStringLiteral("Shelf %1").arg(QChar(u'A' + position % 4)));
        // The price steps by 3 with position % 5: position 7 gives 9.99 + 2 × 3 = 15.99.
        media.setParam(QStringLiteral("PRICE"), 9.99 + position % 5 * 3);
        // Purchase dates are spread 23 days apart per position from one fixed start.
        media.setParam(QStringLiteral("BOUGHT"), QDateTime(QDate(2021, 1, 15).addDays(position * 23), QTime(0, 0)));
        media.setParam(QStringLiteral("LEND"), lent ? 1 : -1);
        media.setParam(QStringLiteral("LENDDATE"),
                       lent ? QVariant(QDateTime::currentDateTime().addDays(-9)) : QVariant());
        media.setParam(QStringLiteral("RETURNDATE"),
                       lent ? QVariant(QDateTime::currentDateTime().addDays(5)) : QVariant());
        // Some entries are recent, so "Latest Additions" has something to show.
        media.setParam(QStringLiteral("ADDED"), QDateTime::currentDateTime().addDays(-position * 4));
        media.exec();
        // The MEDIA_GFX row for this id is created before StoreCoverImage is called for the same
        // id.
        execute(QStringLiteral("insert into MEDIA_GFX (MEDIA_ID) values (%1)").arg(mediaId));
        // Boxed media show "TWO FILMS" under the title and other media show the year. The colour
        // comes from the medium title, so a box cover differs from its films' palettes.
        StoreCoverImage(
            m_db, poster(title, film.box ? QStringLiteral("TWO FILMS") : QString::number(film.year), paletteFor(title)),
            QStringLiteral("FRONTCOVER_BLOB"), mediaId);
    }

    void addFilm(int mediaId, int listIndex, int movieId, const Film &film)
    {
        const QString title = QString::fromUtf8(film.title);
        FbQuery movie(m_db);
        // The title and its sort form also fill ORIGTITLE and ORIGTITLESORT.
        movie.setSql(QStringLiteral(
            "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, ORIGTITLE, ORIGTITLESORT, "
            "MOVIETIME, USERRATING, PRODUCTIONYEAR, RELEASEDATE, COUNTRY_ID, ORIGINAL_LANGUAGE_ID, PLOT, "
            "PLOTOUTLINE, WATCHED, LASTWATCHEDDATE, DISCNO, TEMP_TAG) values (:MEDIA, :ID, :LISTINDEX, :TITLE, :SORT, "
            ":TITLE, :SORT, :MINUTES, :RATING, :YEAR, :RELEASED, :COUNTRY, :LANGUAGE, :PLOT, :PLOT, :WATCHED, "
            ":LASTWATCHED, 1, 0)"));
        movie.setParam(QStringLiteral("MEDIA"), mediaId);
        movie.setParam(QStringLiteral("ID"), movieId);
        movie.setParam(QStringLiteral("LISTINDEX"), listIndex);
        movie.setParam(QStringLiteral("TITLE"), title);
        movie.setParam(QStringLiteral("SORT"), MakeSortTitle(title));
        movie.setParam(QStringLiteral("MINUTES"), film.minutes);
        movie.setParam(QStringLiteral("RATING"), film.rating);
        // PRODUCTIONYEAR is bound as text, while RELEASED is a date.
        movie.setParam(QStringLiteral("YEAR"), QString::number(film.year));
        // Month 1 + id % 12 and day 1 + id % 27 always make a valid date, since the day never
        // exceeds 27; id 13 gives 14 February.
        movie.setParam(QStringLiteral("RELEASED"),
                       QDateTime(QDate(film.year, 1 + movieId % 12, 1 + movieId % 27), QTime(0, 0)));
        // Countries go through LookupId, while languages and genres go through AddLookupIfMissing.
        movie.setParam(QStringLiteral("COUNTRY"),
                       LookupId(m_db, QStringLiteral("COUNTRYLIST"), QStringLiteral("COUNTRY_ID"),
                                QString::fromUtf8(film.country)));
        movie.setParam(QStringLiteral("LANGUAGE"),
                       AddLookupIfMissing(m_db, QStringLiteral("LANGUAGELIST"), QStringLiteral("LANGUAGE_ID"),
                                          QString::fromUtf8(film.language)));
        // The same plot text fills both PLOT and PLOTOUTLINE, since :PLOT appears twice in the
        // statement.
        movie.setTextBlobParam(QStringLiteral("PLOT"), QString::fromUtf8(film.plot));
        movie.setParam(QStringLiteral("WATCHED"), film.watched ? 1 : 0);
        // Only watched films get a last-watched date: 20:00 on a fixed start date plus 11 days per
        // MOVIE_ID.
        movie.setParam(QStringLiteral("LASTWATCHED"),
                       film.watched ? QVariant(QDateTime(QDate(2024, 1, 6).addDays(movieId * 11), QTime(20, 0)))
                                    : QVariant());
        movie.exec();

        for (const QString &genre : film.genres)
            execute(QStringLiteral("insert into GENRE (MOVIE_ID, GENRE_ID) values (%1, %2)")
                        .arg(movieId)
                        .arg(AddLookupIfMissing(m_db, QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID"), genre)));
        int castIndex = 0;
        // Cast members use ROLE_ID 0 and are numbered from 1; only the first one gets LEADROLE 1.
        for (const QString &member : film.cast) {
            const QString name = member.section(QLatin1Char('|'), 0, 0);
            // section(1) takes everything after the first '|', and QuotedStr quotes the character
            // name for the literal SQL.
            const QString character = member.section(QLatin1Char('|'), 1);
            const int position = ++castIndex;
            execute(QStringLiteral("insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, CHARACTERNAME, "
                                   "LEADROLE) values (%1, %2, 0, %3, %4, %5)")
                        .arg(movieId)
                        .arg(personId(name))
                        .arg(position)
                        .arg(QuotedStr(character))
                        .arg(position == 1 ? 1 : 0));
        }
        // Directors use ROLE_ID 1 and a LISTINDEX count of their own that starts at 1.
        int crewIndex = 0;
        for (const QString &director : film.directors)
            execute(QStringLiteral("insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values (%1, %2, "
                                   "1, %3)")
                        .arg(movieId)
                        .arg(personId(director))
                        .arg(++crewIndex));
        // File-based films get one file path of the form "/media/films/TITLE (YEAR).mkv" and fixed
        // technical details.
        if (film.mediaType == 0) {
            FbQuery file(m_db);
            file.setSql(
                QStringLiteral("insert into MOVIEFILES (MOVIE_ID, LISTINDEX, FILEPATH) values (:ID, 1, :PATH)"));
            file.setParam(QStringLiteral("ID"), movieId);
            file.setParam(QStringLiteral("PATH"), QStringLiteral("/media/films/%1 (%2).mkv").arg(title).arg(film.year));
            file.exec();
            execute(QStringLiteral("update MOVIE set FILE_CODECNAME = 'AVC', FILE_FORMAT = 'Matroska', "
                                   "FILE_VIDEOSIZE = '1440x1080', FILE_BITRATE = 4200, FILE_FRAMERATE = 24 "
                                   "where MOVIE_ID = %1")
                        .arg(movieId));
        }
    }

    void addSeries(int mediaId, int movieId)
    {
        const QString title = QStringLiteral("Harbour Lights - Season 1");
        FbQuery media(m_db);
        // TVSERIES 1 marks the medium as a series, and NOOFDISCS is 2.
        media.setSql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, SEQNUMBER, MEDIATYPE_ID, "
                                    "REGIONCODE, LOCATION, STATUS, NOOFDISCS, TVSERIES, LEND_ID, DATE_ADDED, "
                                    "DATE_MODIFIED) values (:ID, :TITLE, :SORT, :ID, 1, 2, 'Shelf D', 'Owned', 2, 1, "
                                    "-1, :ADDED, :ADDED)"));
        media.setParam(QStringLiteral("ID"), mediaId);
        media.setParam(QStringLiteral("TITLE"), title);
        media.setParam(QStringLiteral("SORT"), MakeSortTitle(title));
        media.setParam(QStringLiteral("ADDED"), QDateTime::currentDateTime().addDays(-2));
        media.exec();
        execute(QStringLiteral("insert into MEDIA_GFX (MEDIA_ID) values (%1)").arg(mediaId));
        StoreCoverImage(m_db,
                        poster(QStringLiteral("Harbour Lights"), QStringLiteral("SEASON ONE"), QColor(30, 70, 110)),
                        QStringLiteral("FRONTCOVER_BLOB"), mediaId);

        FbQuery movie(m_db);
        // The whole season is a single MOVIE row; the episodes hang off it in TVSERIES.
        movie.setSql(QStringLiteral(
            "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, SERIESNAME, SEASON, MOVIETIME, "
            "USERRATING, PRODUCTIONYEAR, COUNTRY_ID, PLOT, WATCHED, DISCNO) values (:MEDIA, :ID, 1, :TITLE, :SORT, "
            "'Harbour Lights', 1, :MINUTES, 8, '2019', 1, :PLOT, 0, 1)"));
        movie.setParam(QStringLiteral("MEDIA"), mediaId);
        movie.setParam(QStringLiteral("ID"), movieId);
        movie.setParam(QStringLiteral("TITLE"), title);
        movie.setParam(QStringLiteral("SORT"), MakeSortTitle(title));
        // The running time is the sum of the episode lengths, 265 minutes.
        int minutes = 0;
        for (const Episode &episode : kEpisodes)
            minutes += episode.minutes;
        movie.setParam(QStringLiteral("MINUTES"), minutes);
        movie.setTextBlobParam(QStringLiteral("PLOT"),
                               QStringLiteral("A lighthouse keeper on a northern island keeps the light, the log book "
                                              "and a few secrets. An invented series made for this demo."));
        movie.exec();
        execute(QStringLiteral("insert into GENRE (MOVIE_ID, GENRE_ID) values (%1, %2)")
                    .arg(movieId)
                    .arg(AddLookupIfMissing(m_db, QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID"),
                                            QStringLiteral("Drama"))));
        // The series has a single cast entry, created through personId like every other person.
        execute(QStringLiteral("insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, CHARACTERNAME, "
                               "LEADROLE) values (%1, %2, 0, 1, 'Mara', 1)")
                    .arg(movieId)
                    .arg(personId(QStringLiteral("Ines Okafor"))));
        // One prepared statement is executed once per episode with new parameters. TVSERIES_ID and
        // EPISODE are both e + 1, air dates fall a week apart, and ratings run 6, 7, 8, 9, 6, 7.
        FbQuery episodes(m_db);
        episodes.setSql(
            QStringLiteral("insert into TVSERIES (TVSERIES_ID, MOVIE_ID, EPISODE, EPISODENAME, EPISODETIME, "
                           "AIRDATE, RATING, PLOT) values (:ID, :MOVIE, :ID, :NAME, :MINUTES, :AIRED, "
                           ":RATING, :PLOT)"));
        for (int e = 0; e < kEpisodes.size(); ++e) {
            episodes.setParam(QStringLiteral("ID"), e + 1);
            episodes.setParam(QStringLiteral("MOVIE"), movieId);
            episodes.setParam(QStringLiteral("NAME"), QString::fromUtf8(kEpisodes.at(e).name));
            episodes.setParam(QStringLiteral("MINUTES"), kEpisodes.at(e).minutes);
            episodes.setParam(QStringLiteral("AIRED"), QDate(2019, 10, 3).addDays(7 * e));
            episodes.setParam(QStringLiteral("RATING"), 6 + e % 4);
            episodes.setTextBlobParam(QStringLiteral("PLOT"), QString::fromUtf8(kEpisodes.at(e).plot));
            episodes.exec();
        }
    }

    // The first Academy Awards, 1929.
    void addAwards()
    {
        // Gives the MOVIE_ID (index + 1) of the film with this exact title, or −1 when no film has
        // it.
        const auto movieOf = [](const char *title) {
            for (int i = 0; i < films().size(); ++i) {
                if (qstrcmp(films().at(i).title, title) == 0)
                    return i + 1;
            }
            return -1;
        };
        const struct
        {
            const char *film;
            const char *category;
            int result;
            const char *person;
        } awards[] = {
            {"Wings", "Outstanding Picture", 1, nullptr},
            {"Sunrise", "Unique and Artistic Production", 1, nullptr},
            {"Sunrise", "Best Actress", 1, "Janet Gaynor"},
            {"The Crowd", "Best Director", 0, "King Vidor"},
        };
        // A per-film counter, so a film with two entries gets AUTOINDEX 1 and then 2.
        QMap<int, int> entries;
        for (const auto &award : awards) {
            const int movieId = movieOf(award.film);
            const int index = ++entries[movieId];
            execute(
                QStringLiteral("insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, ORGANIZATION, NAME, AWARDYEAR, RESULT, "
                               "CATEGORY) values (%1, %2, 'Academy Awards, USA', 'Oscar', 1929, %3, %4)")
                    .arg(movieId)
                    .arg(index)
                    .arg(award.result)
                    .arg(QuotedStr(QString::fromLatin1(award.category))));
            // The person row uses the same MOVIE_ID and AUTOINDEX as its award row, which is how
            // the two are linked.
            if (award.person)
                execute(QStringLiteral("insert into MOVIEAWARDS_PERSON (MOVIE_ID, AUTOINDEX, PERSON_ID, TEMPORARY) "
                                       "values (%1, %2, %3, 0)")
                            .arg(movieId)
                            .arg(index)
                            .arg(personId(QString::fromLatin1(award.person))));
        }
    }

    void addWish()
    {
        FbQuery wish(m_db);
        // The cover is stored directly in the WANTLIST row rather than through StoreCoverImage.
        wish.setSql(QStringLiteral("insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE, RELEASEDATE, WHEREHEARD, "
                                   "COMMENT, BUYPRICE, MEDIATYPE_ID, ORDERED, ACTION_ID, DATE_ADDED, DATE_MODIFIED, "
                                   "FRONTCOVER_BLOB) values (1, 1, 'The Passion of Joan of Arc', :RELEASED, "
                                   "'Film club', 'The restored version, if it comes out on Blu-ray.', 14.99, 4, 0, 0, "
                                   ":ADDED, :ADDED, :COVER)"));
        wish.setParam(QStringLiteral("RELEASED"), QDateTime(QDate(1928, 4, 21), QTime(0, 0)));
        wish.setParam(QStringLiteral("ADDED"), QDateTime::currentDateTime().addDays(-3));
        QByteArray cover;
        QBuffer buffer(&cover);
        buffer.open(QIODevice::WriteOnly);
        // Scaling 400×574 to fit 200×287 keeps the aspect ratio exactly at half size.
        poster(QStringLiteral("The Passion of Joan of Arc"), QStringLiteral("1928"), QColor(150, 140, 120))
            .scaled(200, 287, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            .save(&buffer, "JPEG", JpegQuality);
        wish.setParam(QStringLiteral("COVER"), cover);
        wish.exec();
    }

    // Two views of our own besides the standard ones (ids 1 to 6, added when the collection is made).
    void addUserViews()
    {
        // Ids 7 and 8 follow the six standard views, which main deletes and the collection's
        // creation adds back.
        const struct
        {
            int id;
            const char *name;
            const char *field;
            const char *op;
            const char *value;
            const char *sort;
            int icon;
            const QString *layout;
        } views[] = {
            {7, "Silent Era", "PRODUCTIONYEAR", "<", "1930", "PRODUCTIONYEAR ASC", 12, &TDM1::upgradeEntryThumbIni},
            {8, "Favourites", "USERRATING", ">=", "9", "TITLESORT ASC", 11, &TDM1::upgradeEntryCardIni},
        };
        for (const auto &view : views) {
            FbQuery insert(m_db);
            // Only the first of the three condition slots is used; the other two test FILE_BITRATE
            // with "like" and an empty value. The first arg fills both %1 places (id and list
            // index). The five-value arg fills %2 to %6 in one pass, so quoted text is not scanned
            // again. The last arg fills %7.
            insert.setSql(
                QStringLiteral(
                    "insert into USERVIEW (USERVIEW_ID, LISTINDEX, NAME, DBFIELD1, DBFIELD2, DBFIELD3, DBOPERATOR1, "
                    "DBOPERATOR2, DBOPERATOR3, DBVALUE1, DBVALUE2, DBVALUE3, DBCONDITION, SORT1, SORT2, SORT3, SORT4, "
                    "SORT5, ICONINDEX, INIFILE_BLOB) values (%1, %1, %2, %3, 'FILE_BITRATE', 'FILE_BITRATE', %4, "
                    "'like', "
                    "'like', %5, '', '', '', %6, '', '', '', '', %7, :LAYOUT)")
                    .arg(view.id)
                    .arg(QuotedStr(QString::fromLatin1(view.name)), QuotedStr(QString::fromLatin1(view.field)),
                         QuotedStr(QString::fromLatin1(view.op)), QuotedStr(QString::fromLatin1(view.value)),
                         QuotedStr(QString::fromLatin1(view.sort)))
                    .arg(view.icon));
            // The layout comes from a TDM1 static string and is bound as a text blob, not spliced
            // into the SQL.
            insert.setTextBlobParam(QStringLiteral("LAYOUT"), *view.layout);
            insert.exec();
        }
    }

    // A reference: the connection must outlive the builder.
    FbConnection &m_db;
    // Maps each name to its PERSON_ID; its size also gives the next id to assign.
    QMap<QString, int> m_persons;
};

} // namespace

int main(int argc, char **argv)
{
    // An explicitly chosen platform is kept; otherwise the tool renders offscreen, with no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings and folders of our own: building the demo never touches the user's.
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/reelnest-demo-XXXXXX"));
    // Set before QGuiApplication is constructed, so configuration, data and cache paths all
    // resolve inside the temporary folder.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, (home.path() + QLatin1Char('/') + QLatin1String(name)).toLocal8Bit());
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Exactly one argument, the output file, is accepted; anything else exits with 2.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make-demo-collection OUTPUT.bak\n");
        return 2;
    }
    if (LoadLanguageTexts() != TranslationLoad::Loaded) {
        std::fprintf(stderr, "the language file was not found beside the program\n");
        return 1;
    }
    ForceDataFolders();
    // Resolved to an absolute path, which is also the path printed on success.
    const QString output = QFileInfo(args.at(1)).absoluteFilePath();
    const QString database = home.filePath(QStringLiteral("demo.fdb"));
    TDM1 dm;
    if (!dm.CreateRNZDB(database, false, true, false))
        return 1;
    try {
        UpdateSortOmitList(dm.MainConnection);
        DemoBuilder(dm.MainConnection).build();
        // Runs after build, so only the six standard views go and views 7 and 8 stay.
        FbQuery::execute(dm.MainConnection, QStringLiteral("delete from USERVIEW where USERVIEW_ID <= 6"));
        dm.MainConnection.commit();
    } catch (const FbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    // The user name and password are still read from the connection after disconnecting, for the
    // backup call.
    dm.MainConnection.disconnect();
    try {
        WriteBackupFile(database, dm.MainConnection.userName(), dm.MainConnection.password(), output, 0, {});
    } catch (const BackupError &e) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(e.problem()), qPrintable(e.detail()));
        return 1;
    }
    // On success, the absolute output path is printed on standard output.
    std::printf("%s\n", qPrintable(output));
    return 0;
}
