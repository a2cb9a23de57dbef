/*
 * Checks the shared helper that windows use to keep their bounds in settings. It covers reading
 * bounds under the rules of KeptBounds, writing them under default or chosen key names, pulling
 * bounds back onto a screen, restoring a dialog, and storing and restoring a table header's column
 * layout. All tests use one settings section, which init empties. store writes a whole row's
 * values at once, strings as text and everything else as integers, so rows can plant malformed
 * values.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/WindowBounds.h"
#include "core/windows/WindowPlacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>

// Every window remembers its bounds through one helper; these are its rules.
class TestWindowPlacement : public QObject
{
    Q_OBJECT

    const QString m_section = QStringLiteral("Placement Test");

    void store(const QVariantMap &values)
    {
        // Empties the section first so keys from an earlier row never mix in.
        DeleteSettingSection(m_section);
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            // Only QString values are written as text, so a value such as "wide" reaches the
            // reader as a non-number.
            if (it.value().typeId() == QMetaType::QString)
                WriteSettingString(it.key(), m_section, it.value().toString());
            else
                WriteSettingInteger(it.key(), m_section, it.value().toInt());
        }
    }

    // The primary screen minus the areas the platform reserves; this is the area a restored window
    // must land in.
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

private slots:
    void init() { DeleteSettingSection(m_section); }

    void readRules_data()
    {
        QTest::addColumn<int>("kept");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QVariant>("position");
        QTest::addColumn<QVariant>("size");
        const int both = int(KeptBounds::PositionAndSize);
        const int position = int(KeptBounds::Position);
        const int size = int(KeptBounds::Size);
        // The default key names, read when the query names no keys of its own.
        const QVariantMap all{{"WindowLeft", 10}, {"WindowTop", 20}, {"WindowWidth", 300}, {"WindowHeight", 200}};
        QTest::newRow("all four") << both << all << QVariant(QPoint(10, 20)) << QVariant(QSize(300, 200));
        QTest::newRow("nothing stored") << both << QVariantMap() << QVariant() << QVariant();
        // A zero width means "never stored": the position goes with it.
        QTest::newRow("zero width")
            << both << QVariantMap{{"WindowLeft", 10}, {"WindowTop", 20}, {"WindowWidth", 0}, {"WindowHeight", 200}}
            << QVariant() << QVariant();
        // With both kept, a missing left and top read as 0,0, unlike the position-only case below.
        QTest::newRow("size without position") << both << QVariantMap{{"WindowWidth", 300}, {"WindowHeight", 200}}
                                               << QVariant(QPoint(0, 0)) << QVariant(QSize(300, 200));
        // A single non-number discards all four values.
        QTest::newRow("text in a value") << both
                                         << QVariantMap{{"WindowLeft", 10},
                                                        {"WindowTop", 20},
                                                        {"WindowWidth", "wide"},
                                                        {"WindowHeight", 200}}
                                         << QVariant() << QVariant();
        // When only the position is kept, the stored size is ignored.
        QTest::newRow("position only") << position << all << QVariant(QPoint(10, 20)) << QVariant();
        // A window at the top edge of the screen is a stored position too.
        QTest::newRow("position at the top edge")
            << position << QVariantMap{{"WindowLeft", 10}, {"WindowTop", 0}} << QVariant(QPoint(10, 0)) << QVariant();
        // Keeping only the position needs both coordinates; one alone yields nothing.
        QTest::newRow("one coordinate") << position << QVariantMap{{"WindowTop", 40}} << QVariant() << QVariant();
        QTest::newRow("size only") << size << all << QVariant() << QVariant(QSize(300, 200));
    }

    void readRules()
    {
        QFETCH(int, kept);
        QFETCH(QVariantMap, values);
        QFETCH(QVariant, position);
        QFETCH(QVariant, size);
        store(values);
        const StoredBounds stored = ReadWindowBounds({m_section, KeptBounds(kept), QSize()});
        // A missing optional becomes an invalid QVariant, so one column covers both the stored and
        // the missing case.
        QCOMPARE(stored.position ? QVariant(*stored.position) : QVariant(), position);
        QCOMPARE(stored.size ? QVariant(*stored.size) : QVariant(), size);
    }

    void writesWhatTheWindowKeepsUnderItsNames()
    {
        // With only the position kept, WindowLeft and WindowTop are written but not the size keys.
        WriteWindowBounds({m_section, KeptBounds::Position, QSize()}, QRect(5, 6, 70, 80));
        QVERIFY(SettingExists(QStringLiteral("WindowTop"), m_section));
        QVERIFY(!SettingExists(QStringLiteral("WindowWidth"), m_section));

        // The last two fields name the width and height keys, replacing WindowWidth and
        // WindowHeight.
        const WindowBoundsSettings query{m_section, KeptBounds::Size, QSize(), QStringLiteral("Width"),
                                         QStringLiteral("Height")};
        WriteWindowBounds(query, QRect(5, 6, 70, 80));
        QCOMPARE(ReadSettingInteger(QStringLiteral("Width"), m_section, 0), 70);
        QCOMPARE(ReadSettingInteger(QStringLiteral("Height"), m_section, 0), 80);
        // Reading with the same query finds the values under those names.
        QVERIFY(ReadWindowBounds(query).size == QSize(70, 80));
    }

    void placeOnScreen_data()
    {
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QRect>("expected");
        const QRect screen(0, 0, 1280, 800);
        // The title bar can be grabbed: the user's size stays even where it is larger than the screen.
        QTest::newRow("larger, title bar visible") << QRect(0, 0, 1500, 900) << QRect(0, 0, 1500, 900);
        // Top -500 puts the title bar above the screen, so the 2000x1500 window is cut to the
        // screen and placed at 0,0.
        QTest::newRow("above the top edge") << QRect(100, -500, 2000, 1500) << screen;
        // Only 40 of the 400 pixels show at x 1240, so the window is centred: (1280-400)/2 = 440
        // and (800-300)/2 = 250.
        QTest::newRow("only a sliver visible") << QRect(1240, 300, 400, 300) << QRect(440, 250, 400, 300);
    }

    void placeOnScreen()
    {
        QFETCH(QRect, bounds);
        QFETCH(QRect, expected);
        // The screen is passed in, so the results do not depend on the machine's display.
        QCOMPARE(PlaceOnScreen(bounds, QRect(0, 0, 1280, 800)), expected);
    }

    void restoresAndStoresADialog()
    {
        // 320x240 is the default size used when nothing is stored.
        const WindowBoundsSettings settings{m_section, KeptBounds::PositionAndSize, QSize(320, 240)};
        {
            QDialog dialog;
            RestoreWindowPlacement(&dialog, settings);
            QCOMPARE(dialog.size(), QSize(320, 240));
            // Nothing stored: the dialog still centres itself when shown.
            QVERIFY(!dialog.testAttribute(Qt::WA_Moved));
            // Positioned relative to the available area so the point is on screen on any machine.
            dialog.move(available().topLeft() + QPoint(30, 40));
            dialog.resize(400, 300);
            StoreWindowPlacement(&dialog, settings);
        }
        QDialog dialog;
        RestoreWindowPlacement(&dialog, settings);
        QCOMPARE(dialog.pos(), available().topLeft() + QPoint(30, 40));
        QCOMPARE(dialog.size(), QSize(400, 300));
    }

    void bringsADialogBackFromAScreenThatIsGone()
    {
        // A left edge 2000 pixels past the right of the available area.
        store({{"WindowLeft", available().right() + 2000}, {"WindowTop", 100}});
        QDialog dialog;
        dialog.resize(200, 150);
        // Only the position is kept, so the size set above survives while the position is pulled
        // inside the available area.
        RestoreWindowPlacement(&dialog, {m_section, KeptBounds::Position, QSize()});
        QCOMPARE(dialog.size(), QSize(200, 150));
        QVERIFY(available().contains(QRect(dialog.pos(), dialog.size())));
    }

    // A grid's columns come back in their order, widths and visibility; nothing stored, or a value
    // that is no header state, leaves the grid as it is.
    void columnLayoutRoundTrip()
    {
        QStandardItemModel model(2, 3);
        QTableView stored;
        stored.setModel(&model);
        // Moves logical column 2 to the first visual slot; resizeSection and setSectionHidden
        // below take logical indexes.
        stored.horizontalHeader()->moveSection(2, 0);
        stored.horizontalHeader()->resizeSection(0, 171);
        stored.horizontalHeader()->setSectionHidden(1, true);
        QTableView fresh;
        fresh.setModel(&model);
        // The width before any restore, used to show that a failed restore changed nothing.
        const int defaultWidth = fresh.horizontalHeader()->sectionSize(0);

        QVERIFY(!RestoreColumnLayout(fresh.horizontalHeader(), m_section));
        // Plants text that is not a header state under the Layout key.
        WriteSettingString(QStringLiteral("Layout"), m_section, QStringLiteral("not a layout"));
        QVERIFY(!RestoreColumnLayout(fresh.horizontalHeader(), m_section));
        QCOMPARE(fresh.horizontalHeader()->sectionSize(0), defaultWidth);

        StoreColumnLayout(stored.horizontalHeader(), m_section);
        // A second view of the same model gets back the order, the 171-pixel width of logical
        // column 0 and the hidden logical column 1.
        QVERIFY(RestoreColumnLayout(fresh.horizontalHeader(), m_section));
        QCOMPARE(fresh.horizontalHeader()->visualIndex(2), 0);
        QCOMPARE(fresh.horizontalHeader()->sectionSize(0), 171);
        QVERIFY(fresh.horizontalHeader()->isSectionHidden(1));
    }
};

RN_GUI_TEST_MAIN(TestWindowPlacement)
#include "tst_gui_windowplacement.moc"
