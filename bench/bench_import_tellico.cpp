// Measures the import of another catalogue's file: a video collection of 3,000 entries, each with
// genres, a cast of three, a director, own data and a small JPEG cover in the ZIP's images folder,
// one in ten lent, into an empty collection. Reading the file and storing are timed apart (the
// aim is under 30 s in all).
//
//   bench-import-tellico                 3,000 entries
//   bench-import-tellico --entries N     another number

#include "SyntheticCollection.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "import/TellicoImport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <cstdio>

namespace {

double seconds(const QElapsedTimer &timer)
{
    return timer.elapsed() / 1000.0;
}

QByteArray smallJpeg(int n)
{
    QImage image(120, 180, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(n % 360, 160, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

QByteArray catalogueXml(int count)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tellico xmlns=\"http://periapsis.org/tellico/\" "
                     "syntaxVersion=\"11\">\n<collection title=\"Bench\" type=\"3\">\n<fields><field "
                     "name=\"_default\"/></fields>\n";
    for (int i = 1; i <= count; ++i) {
        xml += QStringLiteral("<entry id=\"%1\"><title>Film Number %1</title><year>%2</year><medium>DVD</medium>"
                              "<genres><genre>Drama</genre><genre>Genre %3</genre></genres>"
                              "<nationalitys><nationality>France</nationality></nationalitys>"
                              "<casts><cast><column>Actor %4</column><column>Hero</column></cast>"
                              "<cast><column>Actor %5</column><column>Villain</column></cast>"
                              "<cast><column>Actor %6</column><column>Friend</column></cast></casts>"
                              "<directors><director>Director %3</director></directors>"
                              "<running-time>%7</running-time><rating>%8</rating><format>PAL</format>"
                              "<plot>The story of film number %1.</plot><comments>Bench entry</comments>"
                              "<cover>cover%1.jpeg</cover></entry>\n")
                   .arg(i)
                   .arg(1950 + i % 70)
                   .arg(i % 40)
                   .arg(i % 500)
                   .arg((i + 1) % 500)
                   .arg((i + 2) % 500)
                   .arg(80 + i % 60)
                   .arg(1 + i % 5)
                   .toUtf8();
    }
    xml += "<borrowers><borrower name=\"Bench Borrower\" uid=\"b1\">";
    for (int i = 10; i <= count; i += 10)
        xml += QStringLiteral("<loan uid=\"l%1\" entryRef=\"%1\" loanDate=\"2026-01-01\"/>").arg(i).toUtf8();
    xml += "</borrower></borrowers>\n</collection>\n</tellico>\n";
    return xml;
}

bool writeCatalogue(const QString &path, int count)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    const auto add = [&zip](const QString &name, const QByteArray &bytes) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return false;
        const bool written = file.write(bytes) == bytes.size();
        file.close();
        return written;
    };
    if (!add(QStringLiteral("tellico.xml"), catalogueXml(count)))
        return false;
    for (int i = 1; i <= count; ++i) {
        if (!add(QStringLiteral("images/cover%1.jpeg").arg(i), smallJpeg(i)))
            return false;
    }
    zip.close();
    return zip.getZipError() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QString work = PrepareBenchmarkEnvironment();
    QGuiApplication app(argc, argv);
    const QString entriesText = CommandLineValue(app.arguments(), QStringLiteral("--entries"));
    const int count = entriesText.isEmpty() ? 3000 : entriesText.toInt();
    LoadLanguageTexts();
    ForceDataFolders();

    const QString path = work + QStringLiteral("/bench.tc");
    QElapsedTimer timer;
    timer.start();
    if (!writeCatalogue(path, count)) {
        std::fprintf(stderr, "The catalogue file could not be written.\n");
        return 1;
    }
    std::printf("writing the catalogue of %d entries with covers: %.2f s\n", count, seconds(timer));

    TDM1 dm;
    if (!dm.CreateRNZDB(work + QStringLiteral("/import-tellico.fdb"), false, true, false)) {
        std::fprintf(stderr, "The collection could not be made.\n");
        return 1;
    }
    QElapsedTimer total;
    total.start();
    timer.restart();
    TellicoFile file;
    if (!file.open(path)) {
        std::fprintf(stderr, "%s\n", qPrintable(file.failure().message() + QLatin1Char(' ') + file.failure().detail));
        return 1;
    }
    std::printf("reading: %.2f s\n", seconds(timer));
    timer.restart();
    TellicoImportOptions options;
    QElapsedTimer tenth;
    tenth.start();
    options.progress = [&tenth, count](int position, int, const QString &) {
        if (count >= 10 && position > 0 && position % (count / 10) == 0) {
            std::printf("  stored %6d: %6.2f s for the last tenth\n", position, tenth.elapsed() / 1000.0);
            std::fflush(stdout);
            tenth.restart();
        }
    };
    const TellicoImportResult result = ImportTellicoCatalogue(dm.MainConnection, file, options);
    std::printf("storing %d entries (%d loans): %.2f s, %.1f entries/s%s\n", int(result.storedTitles.size()),
                result.loans, seconds(timer), result.storedTitles.size() / std::max(0.001, seconds(timer)),
                result.error.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + result.error + QLatin1Char(')')));
    std::printf("in all: %.2f s\n", seconds(total));
    return result.error.isEmpty() ? 0 : 1;
}
