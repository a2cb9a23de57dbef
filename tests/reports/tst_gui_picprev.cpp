/*
 * Tests the picture preview: FitPicture's placement and scaling on a fixed 1920 x 1080 desktop and
 * the start position remembered in the "Picture Preview" settings section. It also covers the
 * preview window's turn, zoom and close behaviour with one or two pictures, and the image export
 * dialog reading and writing its "Image Export" settings. The fitting and position tests call free
 * functions; the window tests drive the forms directly.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "reports/PictureFit.h"
#include "reports/windows/ImageExportDialog.h"
#include "reports/windows/PicPrev.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

class TestPicPrev : public QObject
{
    Q_OBJECT

    static QImage picture(int w, int h)
    {
        // The content is a flat colour; only the size matters to the tests.
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image;
    }

private slots:
    // Window and button texts are compared with GetText, which needs the language texts loaded.
    void initTestCase() { QVERIFY(LoadLanguageTexts() == TranslationLoad::Loaded); }

    void fit_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QPoint>("window");
        QTest::addColumn<QPoint>("expectedPos");
        QTest::addColumn<QSize>("expectedSize");
        QTest::addColumn<bool>("zoomable");
        const QSize big(3000, 4000);
        // The expected sizes agree with fitting the picture, aspect kept, into the desktop minus
        // the window position minus 20 on each axis. At (100, 100) that is 1800 x 960, so 3000 x
        // 4000 scales by 0.24 to 720 x 960 and 4000 x 500 by 0.45 to 1800 x 225. A picture that
        // fits keeps its size and is not zoomable.
        QTest::newRow("fits: natural size")
            << QSize(400, 600) << QPoint(100, 100) << QPoint(100, 100) << QSize(400, 600) << false;
        QTest::newRow("tall picture reduced") << big << QPoint(100, 100) << QPoint(100, 100) << QSize(720, 960) << true;
        QTest::newRow("wide picture reduced")
            << QSize(4000, 500) << QPoint(100, 100) << QPoint(100, 100) << QSize(1800, 225) << true;
        QTest::newRow("window near the right edge moves to 100")
            << big << QPoint(1850, 100) << QPoint(100, 100) << QSize(720, 960) << true;
        // The window at y 1000 moves to y 100, leaving 1900 x 960, so 2000 x 1000 scales by the
        // smaller of 0.95 and 0.96 to 1900 x 950.
        QTest::newRow("window near the bottom moves to 100")
            << QSize(2000, 1000) << QPoint(0, 1000) << QPoint(0, 100) << QSize(1900, 950) << true;
        // An empty size keeps the window where it was and gives nothing to zoom.
        QTest::newRow("no picture") << QSize() << QPoint(5, 5) << QPoint(5, 5) << QSize() << false;
    }

    // On a 1920 x 1080 desktop.
    void fit()
    {
        QFETCH(QSize, picture);
        QFETCH(QPoint, window);
        QFETCH(QPoint, expectedPos);
        QFETCH(QSize, expectedSize);
        QFETCH(bool, zoomable);
        const PictureFit f = FitPicture(picture, window, QSize(1920, 1080));
        QCOMPARE(f.windowPos, expectedPos);
        QCOMPARE(f.imageSize, expectedSize);
        QCOMPARE(f.zoomable, zoomable);
    }

    void rememberedPosition()
    {
        const QSize desktop(1920, 1080);
        // Clearing the section first makes the given default (7, 8) come back until a position is
        // saved.
        DeleteSettingSection(QStringLiteral("Picture Preview"));
        QCOMPARE(PreviewStartPosition(QPoint(7, 8), desktop), QPoint(7, 8));
        SavePreviewPosition(QPoint(300, 200));
        QCOMPARE(PreviewStartPosition(QPoint(7, 8), desktop), QPoint(300, 200));
        // Each coordinate off the desktop is dropped on its own.
        SavePreviewPosition(QPoint(1900, 200));
        QCOMPARE(PreviewStartPosition(QPoint(7, 8), desktop), QPoint(7, 200));
        SavePreviewPosition(QPoint(300, 1040));
        QCOMPARE(PreviewStartPosition(QPoint(7, 8), desktop), QPoint(300, 8));
    }

    void turnAndZoom()
    {
        TPicPrev_frm form;
        QCOMPARE(form.windowTitle(), GetText(110));
        QCOMPARE(form.turnButton()->text(), GetText(1776) + QStringLiteral(" >"));
        // The form fits against the real screen, so the second picture is made three by four
        // screens to be sure it is reduced and zoomable.
        const QSize desktop = QGuiApplication::primaryScreen()->availableGeometry().size();
        form.setFirstPicture(picture(200, 150));
        form.setSecondPicture(picture(desktop.width() * 3, desktop.height() * 4));
        form.show();
        QVERIFY(form.turnButton()->isVisible());
        QVERIFY(!form.zoomButton()->isVisible());
        QCOMPARE(form.imageLabel()->size(), QSize(200, 150));
        // right() is the last pixel column of the turn button, so the zoom button starts 3 pixels
        // after it.
        QCOMPARE(form.zoomButton()->x(), form.turnButton()->geometry().right() + 1 + 3);

        form.TurnClick();
        QVERIFY(form.secondVisible());
        QVERIFY(form.zoomButton()->isVisible());
        QVERIFY(form.imageLabel()->height() < desktop.height());
        form.ZoomClick();
        QCOMPARE(form.imageLabel()->size(), QSize(desktop.width() * 3, desktop.height() * 4));
        QVERIFY(!form.zoomButton()->isVisible());
        form.TurnClick();
        QVERIFY(!form.secondVisible());
        QCOMPARE(form.imageLabel()->size(), QSize(200, 150));

        // Deleting the section just before Escape makes the WindowTop key's presence show that
        // closing saved the position.
        DeleteSettingSection(QStringLiteral("Picture Preview"));
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        QVERIFY(SettingExists(QStringLiteral("WindowTop"), QStringLiteral("Picture Preview")));
    }

    // A person's picture: no second picture, no turn button, the zoom button at the left edge.
    void singlePicture()
    {
        TPicPrev_frm form;
        form.setFirstPicture(picture(100, 120));
        form.show();
        QVERIFY(!form.turnButton()->isVisible());
        QCOMPARE(form.zoomButton()->x(), 4);
        QTest::mouseClick(form.imageLabel(), Qt::LeftButton);
        QVERIFY(!form.isVisible());
    }

    void exportDialogSettings()
    {
        // The settings are written before the dialog is built so that its constructor reads them
        // into the folder, the name choice and the back cover box.
        WriteSettingString(QStringLiteral("DestinationDirectory"), QStringLiteral("Image Export"),
                           TestHome() + QStringLiteral("/covers"));
        WriteSettingBool(QStringLiteral("NumberBasedFilename"), QStringLiteral("Image Export"), true);
        WriteSettingBool(QStringLiteral("IncludeBackCoverArt"), QStringLiteral("Image Export"), true);
        TDM1 dm;
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("picprev")), false, true, false));
        TImageExport_frm form(dm.MainConnection, {});
        QCOMPARE(form.folderEdit()->text(), TestHome() + QStringLiteral("/covers"));
        QVERIFY(form.numberChoice()->isChecked());
        QVERIFY(form.backCoverBox()->isChecked());

        // OK writes the choices back, makes the folder and closes.
        form.titleChoice()->setChecked(true);
        form.backCoverBox()->setChecked(false);
        form.folderEdit()->setText(TestHome() + QStringLiteral("/covers2"));
        form.show();
        form.OkClick();
        QCOMPARE(form.result(), QDialog::Accepted);
        QVERIFY(QFileInfo(TestHome() + QStringLiteral("/covers2")).isDir());
        const ImageExportSettings s = ReadImageExportSettings();
        QCOMPARE(s.destinationDirectory, TestHome() + QStringLiteral("/covers2"));
        QVERIFY(!s.numberBasedFilename);
        QVERIFY(!s.includeBackCoverArt);
    }
};

RN_GUI_TEST_MAIN(TestPicPrev)
#include "tst_gui_picprev.moc"
