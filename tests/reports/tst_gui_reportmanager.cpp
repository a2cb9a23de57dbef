/*
 * Tests the report manager window and the report designer's editing on a collection filled by
 * ViewsFixture, with the shipped templates installed in the reports folder. Each test builds its
 * own manager through newManager, whose factory gives the manager CollectionReportData on the main
 * connection for a report's queries. whenSettingsShown answers the preview settings dialog from a
 * zero-delay timer and counts how many dialogs appeared. Tests that add report files or rows
 * remove them again, so later tests see the shipped reports and the fixture's one-page Movie List.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "reports/ReportDesign.h"
#include "reports/ReportFiles.h"
#include "reports/windows/PreviewSettings.h"
#include "reports/windows/ReportDesigner.h"
#include "reports/windows/ReportManager.h"
#include "reports/windows/ReportViewer.h"
#include "views/ReportData.h"
#include "views/ViewsFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTimer>

#include <functional>

// The report manager with the shipped reports on a small collection, the preview settings dialog
// and the designer's editing.
class TestGuiReportManager : public CollectionTest
{
    Q_OBJECT

    QString reports;

    std::unique_ptr<TReportManager_frm> newManager()
    {
        return std::make_unique<TReportManager_frm>(nullptr, [this](const ReportQueries &queries) {
            // Each call yields a new data source for the given queries on the collection's main
            // connection.
            return std::make_unique<CollectionReportData>(dm->MainConnection, queries);
        });
    }

    // Runs a step on the preview settings dialog once it is shown; counts the dialogs seen.
    int dialogsShown = 0;
    void whenSettingsShown(const std::function<void(TPreviewSettings_frm &)> &step)
    {
        // The zero-delay timer fires once events are processed again, which can be inside a dialog
        // opened by click(). If no visible dialog is found, the step is skipped and the count
        // stays put, which is how a test sees that no dialog appeared.
        QTimer::singleShot(0, this, [this, step] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<TPreviewSettings_frm *>(widget); dialog && dialog->isVisible()) {
                    ++dialogsShown;
                    step(*dialog);
                    return;
                }
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(openCollection(QStringLiteral("reportmanager")));
        ViewsFixture::fill(*dm);
        reports = GetReportsFolder();
        // At least six shipped templates must be present for the reports the tests select by name.
        QVERIFY(InstallShippedReports(reports) >= 6);
    }

    void cleanupTestCase() { closeCollection(); }

    void listsCapitalisedNamesAndKeepsTheSelection()
    {
        // A lower-case file name with spaces checks that the list shows names capitalised word by
        // word.
        QFile::copy(ReportFileOfName(reports, QStringLiteral("Movie List")),
                    QDir(reports).filePath(QStringLiteral("my favourite films.rtm")));
        auto manager = newManager();
        auto *list = manager->findChild<QComboBox *>(QStringLiteral("ReportList"));
        // Item 0 is the no-report entry, GetText(1237) in parentheses; nothing is selected at
        // first.
        QCOMPARE(list->itemText(0), QStringLiteral("(") + GetText(1237) + QStringLiteral(")"));
        QVERIFY(list->findText(QStringLiteral("My Favourite Films")) > 0);
        QVERIFY(!manager->hasReport());

        manager->selectReport(QStringLiteral("My Favourite Films"));
        QVERIFY(manager->hasReport()); // found under its lower-case file name
        // ListReports returns how many entries it listed, one per .rtm file in the folder.
        QCOMPARE(manager->ListReports(), int(QDir(reports).entryList({"*.rtm"}).size()));
        QCOMPARE(manager->selectedReport(), QStringLiteral("My Favourite Films"));

        // Gone between listing and selecting: the report is emptied; gone at the next listing: the
        // no-report entry.
        QFile::remove(QDir(reports).filePath(QStringLiteral("my favourite films.rtm")));
        // Selecting another report first makes the next choice of the removed report a real change
        // of selection.
        manager->selectReport(QStringLiteral("Wish List"));
        manager->selectReport(QStringLiteral("My Favourite Films"));
        QVERIFY(!manager->hasReport());
        manager->ListReports();
        QVERIFY(manager->selectedReport().isEmpty());
    }

    void filterAndSortFollowThePipeline()
    {
        auto manager = newManager();
        QSignalSpy changed(manager.get(), &TReportManager_frm::reportChanged);
        // Each case differs from the one before it, so each of the four selections emits
        // reportChanged once.
        const struct
        {
            const char *report;
            bool filterable;
        } cases[] = {{"Wish List", false}, {"Movie List", true}, {"Media By Location", true}, {"Wish List", false}};
        for (const auto &c : cases) {
            manager->selectReport(QLatin1String(c.report));
            QCOMPARE(manager->dataCanBeFiltered(), c.filterable);
        }
        QCOMPARE(changed.size(), 4);
        // The empty name selects the no-report entry, which has no data to filter.
        manager->selectReport(QString());
        QVERIFY(!manager->dataCanBeFiltered());
    }

    // Choosing a report previews it without a question; the preview settings come from the button,
    // and only their OK previews again.
    void choosingPreviewsAtOnceSettingsFromTheButton()
    {
        auto manager = newManager();
        auto *button = manager->findChild<QPushButton *>(QStringLiteral("PreviewButton"));
        manager->selectReport(QStringLiteral("Movie List"));
        QCOMPARE(dialogsShown, 0);
        QVERIFY(manager->viewer()->isComplete());
        QCOMPARE(manager->viewer()->pageCount(), 1);

        // Clearing the viewer makes the page count show whether a dialog answer started a new
        // preview: reject leaves 0 pages, and accept brings 1.
        manager->viewer()->clear();
        whenSettingsShown([](TPreviewSettings_frm &dialog) { dialog.reject(); });
        button->click();
        QCOMPARE(dialogsShown, 1);
        QCOMPARE(manager->viewer()->pageCount(), 0);
        whenSettingsShown([](TPreviewSettings_frm &dialog) { dialog.accept(); });
        button->click();
        QCOMPARE(dialogsShown, 2);
        QCOMPARE(manager->viewer()->pageCount(), 1);

        // The no-report entry previews nothing.
        manager->selectReport(QString());
        QCOMPARE(manager->viewer()->pageCount(), 0);
        // Lets pending events run while the manager still exists.
        QApplication::processEvents();
    }

    void viewerNavigation()
    {
        // Seventy extra media with movies, keys 100 to 169, push Movie List onto a second page.
        for (int i = 0; i < 70; ++i)
            ViewsFixture::addMediumWithMovie(dm->MainConnection, 100 + i, QStringLiteral("Many %1").arg(i),
                                             QStringLiteral("Shelf M"));
        auto manager = newManager();
        QSignalSpy status(manager.get(), &TReportManager_frm::statusTextChanged);
        manager->selectReport(QStringLiteral("Movie List"));
        TReportViewer *viewer = manager->viewer();
        QVERIFY(viewer->isComplete());
        // The first page came while the rest was laid out, its count not known yet.
        QStringList said;
        for (const QList<QVariant> &signal : std::as_const(status))
            said << signal.first().toString();
        // Exactly one status text shows page 1 of 1 with the count placeholder; the last one gives
        // the true count, 1 / 2.
        QVERIFY2(said.filter(QStringLiteral("1 / 1") + ReportPageCountPlaceholder()).size() == 1,
                 qPrintable(said.join(QLatin1Char('|'))));
        QVERIFY(said.last().contains(QLatin1String("1 / 2")));
        QCOMPARE(viewer->pageCount(), 2);
        QCOMPARE(viewer->currentPage(), 0);
        viewer->nextPage();
        viewer->nextPage(); // stays on the last page
        QCOMPARE(viewer->currentPage(), 1);
        QVERIFY(status.last().first().toString().contains(QLatin1String("2 / 2")));
        viewer->previousPage();
        QCOMPARE(viewer->currentPage(), 0);
        viewer->setZoomPercent(150);
        QCOMPARE(viewer->zoomPercent(), 150);
        viewer->setZoomMode(TReportViewer::ZoomMode::PageWidth);
        QCOMPARE(viewer->zoomMode(), TReportViewer::ZoomMode::PageWidth);
        // Drops the 70 added rows so later tests again see a one-page Movie List.
        dm->MainConnection.rollbackRetaining();
    }

    void stopLeavesNothingHalfShown()
    {
        auto manager = newManager();
        manager->selectReport(QStringLiteral("Movie List"));
        auto *previewButton = manager->findChild<QPushButton *>(QStringLiteral("PreviewButton"));
        // The zero-delay timer asks every long operation to stop as soon as events are processed
        // during generate().
        QTimer::singleShot(0, [] { LongOperation::requestStopAll(); });
        QVERIFY(!manager->generate());
        QCOMPARE(manager->viewer()->pageCount(), 0);
        QVERIFY(manager->viewer()->statusText().isEmpty());
        // After a stop the viewer is empty with no status, the preview button is usable again and
        // no long operation is left running.
        QVERIFY(previewButton->isEnabled());
        QVERIFY(!LongOperation::running());
        // The next preview runs whole.
        QVERIFY(manager->generate());
        QVERIFY(manager->viewer()->isComplete());
        QCOMPARE(manager->viewer()->pageCount(), 1);
    }

    void badTemplateKeepsTheManagerUsable()
    {
        QFile bad(QDir(reports).filePath(QStringLiteral("broken.rtm")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // The XML is cut off inside an attribute, so it cannot be parsed.
        bad.write("<?xml version=\"1.0\"?><reelnest-report version=\"1\"><data pipeline=\"Movies\"/><band kind=");
        bad.close();
        QFile unbound(QDir(reports).filePath(QStringLiteral("unbound.rtm")));
        QVERIFY(unbound.open(QIODevice::WriteOnly));
        // The XML is well-formed, but its detail band asks for NO_SUCH_FIELD.
        unbound.write("<?xml version=\"1.0\"?><reelnest-report version=\"1\"><data pipeline=\"Movies\"/>"
                      "<band kind=\"detail\" height=\"5\"><field field=\"NO_SUCH_FIELD\"/></band></reelnest-report>");
        unbound.close();
        auto manager = newManager();
        for (const char *name : {"Broken", "Unbound"}) {
            // The messages are cleared per report so exactly one message containing GetText(2715)
            // is counted for each.
            ui->messages.clear();
            manager->selectReport(QLatin1String(name));
            QVERIFY(!manager->hasReport());
            QCOMPARE(ui->messages.size(), 1);
            QVERIFY(ui->messages.first().text.contains(GetText(2715)));
        }
        // The messages left are from Unbound, whose message names the field it could not use.
        QVERIFY(ui->messages.first().text.contains(QLatin1String("NO_SUCH_FIELD")));
        manager->selectReport(QStringLiteral("Wish List"));
        QVERIFY(manager->hasReport());
        QVERIFY(manager->generate());
        QFile::remove(bad.fileName());
        QFile::remove(unbound.fileName());
    }

    void designerEditsSavesAndUndoes()
    {
        const QString path = ReportFileOfName(reports, QStringLiteral("Movie List"));
        const ReportTemplate original = LoadReportTemplate(path);
        TReportDesigner_frm designer(nullptr, path);
        QCOMPARE(designer.report(), original);
        int detail = -1;
        // Keeps the last detail band when there are several.
        for (int b = 0; b < original.bands.size(); ++b)
            if (original.bands.at(b).kind == BandKind::Detail)
                detail = b;
        QVERIFY(detail >= 0);

        // A move stays inside the band and on the grid; an added field and a band; undo step by step.
        designer.change(WithItemMoved(designer.report(), detail, 0, QPointF(500.26, -3),
                                      BandWidth(original, original.bands[detail])));
        // A move of (500.26, -3) would leave the band, so the item ends at x equal to the content
        // width minus its own width, and at y 0.
        const QRectF moved = designer.report().bands.at(detail).items.at(0).rect;
        QCOMPARE(moved.topLeft(), QPointF(original.contentSize().width() - moved.width(), 0));
        ReportItem field;
        field.kind = ItemKind::Field;
        field.field = QStringLiteral("DIRECTOR");
        designer.change(WithItem(designer.report(), detail, field));
        ReportBand summary;
        summary.kind = BandKind::Summary;
        int at = -1;
        // WithBand reports through at where the summary band was inserted; every band after it
        // must sort later by BandOrder.
        designer.change(WithBand(designer.report(), summary, &at));
        QCOMPARE(designer.report().bands.at(at).kind, BandKind::Summary);
        for (int b = at + 1; b < designer.report().bands.size(); ++b)
            QVERIFY(BandOrder(designer.report().bands.at(b).kind) > BandOrder(BandKind::Summary));

        const QString copy = QDir(TestHome()).filePath(QStringLiteral("designed.rtm"));
        QVERIFY(designer.saveAs(copy));
        QCOMPARE(LoadReportTemplate(copy), designer.report());
        // Three changes make three undo steps; undoing all of them returns exactly to the loaded
        // template, with nothing left to undo.
        designer.undo();
        designer.undo();
        designer.undo();
        QCOMPARE(designer.report(), original);
        QVERIFY(!designer.canUndo());

        // A new report starts from the defaults of a report made from scratch.
        TReportDesigner_frm fresh(nullptr, QString());
        // A designer opened with no path starts from the scratch defaults: two columns, A4 paper
        // and a 6.35 left margin.
        QCOMPARE(fresh.report().columns, 2);
        QCOMPARE(fresh.report().paperSize, A4PaperSize());
        QCOMPARE(fresh.report().marginLeft, 6.35);
    }
};

RN_GUI_TEST_MAIN(TestGuiReportManager)
#include "tst_gui_reportmanager.moc"
