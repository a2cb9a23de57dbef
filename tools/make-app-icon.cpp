// Draws the application icon (a film reel over a strip of film) in the sizes a desktop uses, as
// FOLDER/NxN/apps/org.virelon.Reelnest.png. The scalable copy, FOLDER/scalable/apps/
// org.virelon.Reelnest.svg, is kept by hand in the same 256-unit coordinates.
// Run: build/bin/make-app-icon desktop/icons/hicolor
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

// The reel's holes are filled with this colour, which sits within the background gradient, so they
// read as openings.
const QColor Ground(35, 75, 112);

// Draws in the 256-unit space: a dark band with three pairs of perforations along its top and
// bottom edges.
void drawFilmStrip(QPainter &p)
{
    p.setBrush(QColor(28, 28, 28));
    p.drawRoundedRect(QRectF(100, 172, 140, 52), 4, 4);
    p.setBrush(QColor(242, 178, 51));
    for (const double x : {170.0, 192.0, 214.0}) {
        p.drawRect(QRectF(x, 178, 12, 8));
        p.drawRect(QRectF(x, 210, 12, 8));
    }
}

void drawReel(QPainter &p)
{
    const QPointF centre(112, 112);
    p.setBrush(QColor(232, 237, 242));
    p.drawEllipse(centre, 84, 84);
    p.setBrush(Ground);
    // Five holes spaced 72° apart, the first at −90°, which points straight up because y grows
    // downward.
    for (int k = 0; k < 5; ++k) {
        const double angle = (-90.0 + 72.0 * k) * std::numbers::pi / 180.0;
        p.drawEllipse(centre + QPointF(46 * std::cos(angle), 46 * std::sin(angle)), 18, 18);
    }
    p.drawEllipse(centre, 12, 12);
}

QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The scale lets every drawing call use 256-unit coordinates; for size 16 the factor is
    // 0.0625.
    p.scale(size / 256.0, size / 256.0);
    p.setPen(Qt::NoPen);
    QLinearGradient ground(0, 8, 0, 248);
    ground.setColorAt(0, QColor(43, 93, 138));
    ground.setColorAt(1, QColor(27, 58, 87));
    p.setBrush(ground);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
    // Order matters, because the reel is painted after the strip and overlaps it.
    drawFilmStrip(p);
    drawReel(p);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QGuiApplication is constructed, so the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // mkpath creates the nested size folders. The first failed save returns 1, and sizes already
    // written stay on disk.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString apps = QDir(folder).filePath(QStringLiteral("%1x%1/apps").arg(size));
        QDir().mkpath(apps);
        if (!drawIcon(size).save(QDir(apps).filePath(QStringLiteral("org.virelon.Reelnest.png")), "PNG"))
            return 1;
    }
    return 0;
}
