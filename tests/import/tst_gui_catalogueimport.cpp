#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "import/windows/CataloguePage.h"
#include "import/windows/ImportWizard.h"
#include "online/IMDBDatabaseDatamodule.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

// The fixture catalogue as a ".tc": its XML, the cover it keeps in the archive and a picture that
// is none.
QString writeCatalogue()
{
    QFile xml(qEnvironmentVariable("REELNEST_SOURCE_DIR") + QStringLiteral("/tests/import/data/tellico/videos.xml"));
    if (!xml.open(QIODevice::ReadOnly))
        return {};
    QImage cover(40, 60, QImage::Format_RGB32);
    cover.fill(Qt::darkBlue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    cover.save(&buffer, "JPEG");
    const QString path = TestHome() + QStringLiteral("/Films de Léa.tc");
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    const QList<QPair<QString, QByteArray>> members{{QStringLiteral("tellico.xml"), xml.readAll()},
                                                    {QStringLiteral("images/amelie.jpeg"), jpeg},
                                                    {QStringLiteral("images/broken.jpeg"), QByteArray("none")}};
    for (const auto &[name, bytes] : members) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return {};
        file.write(bytes);
        file.close();
    }
    zip.close();
    return path;
}

} // namespace

// The import wizard's page for another catalogue's file, driven as a user would.
class TestGuiCatalogueImport : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    TDM1 dm;

    FbConnection &db() { return dm.MainConnection; }
    int movies() { return FbQuery::scalar(db(), QStringLiteral("select count(*) from MOVIE")).toInt(); }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("catalogueimport")), false, true, false));
        TIMDBDatabaseModule module(db());
        TIMDBMovie stalker;
        stalker.Title = QStringLiteral("Stalker");
        stalker.Year = QStringLiteral("1979");
        QVERIFY(module.InsertMovie(stalker, 1, 0) != TIMDBDatabaseModule::NotFound);
    }

    // From the first page's choice to the summary: the count, the entry the collection has (left
    // out, as the box says by default), the import and what it tells.
    void importsFromTheFirstPage()
    {
        const QString catalogue = writeCatalogue();
        QVERIFY(!catalogue.isEmpty());
        TImportWizard_frm wizard;
        wizard.resize(760, 520);
        wizard.show();
        const QString pictures = qEnvironmentVariable("REELNEST_CATALOGUE_PICTURES", TestHome());
        QVERIFY(wizard.grab().save(pictures + QStringLiteral("/catalogue-first-page.png")));
        auto *choice = wizard.findChild<QCommandLinkButton *>(QStringLiteral("btnFromCatalogue"));
        QVERIFY(choice);
        choice->click();
        QCOMPARE(wizard.currentPage(), TImportWizard_frm::CatalogueFilePage);
        TCataloguePage *page = wizard.cataloguePage();
        QVERIFY(!wizard.nextButton()->isVisible());
        QVERIFY(!page->importButton()->isEnabled());

        page->fileField()->setText(catalogue);
        page->FileChange();
        QCOMPARE(page->countLabel()->text(), GetTextWithArg(Txt::CatalogueEntryCount, QStringLiteral("4")));
        QCOMPARE(page->existingList()->count(), 1);
        QCOMPARE(page->existingList()->item(0)->text(), QStringLiteral("Stalker (1979)"));
        QVERIFY(page->skipBox()->isVisible());
        QVERIFY(page->skipBox()->isChecked());
        QVERIFY(page->importButton()->isEnabled());
        QVERIFY(wizard.grab().save(pictures + QStringLiteral("/catalogue-page.png")));

        ui.messages.clear();
        QPushButton *back = nullptr;
        for (QPushButton *button : wizard.findChildren<QPushButton *>()) {
            if (button->text() == GetText(Txt::ImportBack))
                back = button;
        }
        QVERIFY(back);
        bool backWaited = false;
        connect(page, &TCataloguePage::running, this, [&](bool busy) {
            if (busy)
                backWaited = !back->isEnabled();
        });
        page->importButton()->click();
        QVERIFY(backWaited);
        QVERIFY(back->isEnabled());
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QCOMPARE(movies(), 4);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().kind, MessageKind::Information);
        QCOMPARE(ui.messages.first().text, page->summary());
        QVERIFY(page->summary().contains(GetTextWithArgs(Txt::CatalogueStored, {"3", "1", "1"})));
        QVERIFY(page->summary().contains(GetTextWithArg(Txt::CatalogueWithoutCover, QStringLiteral("Nosferatu"))));
    }

    // A file that is no catalogue is refused with its message and leaves the page without an
    // import to start; Back leads to the choices again.
    void badFileIsRefused()
    {
        const QString path = TestHome() + QStringLiteral("/broken.tc");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<tellico><collection type=\"3\"><entry>");
        file.close();
        TImportWizard_frm wizard;
        wizard.showPage(TImportWizard_frm::CatalogueFilePage);
        ui.messages.clear();
        wizard.cataloguePage()->fileField()->setText(path);
        wizard.cataloguePage()->FileChange();
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().kind, MessageKind::Error);
        QVERIFY2(ui.messages.first().text.contains(GetText(Txt::TellicoBroken)), qPrintable(ui.messages.first().text));
        QVERIFY2(ui.messages.first().text.contains(QStringLiteral("line 1")), qPrintable(ui.messages.first().text));
        QVERIFY(!wizard.cataloguePage()->importButton()->isEnabled());
        QVERIFY(wizard.cataloguePage()->countLabel()->text().isEmpty());
        const int before = movies();
        wizard.cataloguePage()->ImportClick();
        QCOMPARE(movies(), before);
        wizard.BackClick();
        QCOMPARE(wizard.currentPage(), TImportWizard_frm::FirstPage);
    }
};

RN_GUI_TEST_MAIN(TestGuiCatalogueImport)
#include "tst_gui_catalogueimport.moc"
