/*
 * Runs the form-filling helpers against a new test database that initTestCase seeds with three
 * MEDIA rows. It checks that drop-downs list the stored values, that refilling an editable box
 * keeps its typed text trimmed, that lookup descriptions become tool tips, and that cover pictures
 * travel between a label and a blob column. initTestCase must run first, since every later test
 * reads its rows; the last two tests add rows of their own on top.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "editing/windows/FormFillers.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QLabel>

class TestFormFillers : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    // Owns the connection that sql() and every helper under test use; it is declared after the
    // recording interface, so it is constructed after it.
    TDM1 dm;

    void sql(const QString &statement) { FbQuery::execute(dm.MainConnection, statement); }

    // Collects a combo box's item texts in order, so a whole drop-down can be compared in one
    // QCOMPARE.
    static QStringList items(const QComboBox &box)
    {
        QStringList texts;
        for (int i = 0; i < box.count(); ++i)
            texts << box.itemText(i);
        return texts;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("fillers")), false, true, false));
        // Two of the three rows share MEDIATYPE_ID 2, which lets the filtered fill below drop
        // 'Sealed' (type 1); the third row's STATUS is a single blank.
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID, STATUS, MEDIATYPE_ID) values (1, 'Sealed', 1)"));
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID, STATUS, MEDIATYPE_ID) values (2, 'Opened', 2)"));
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID, STATUS, MEDIATYPE_ID) values (3, ' ', 2)"));
    }

    void dropDownsOfferTheStoredValues()
    {
        QComboBox box;
        // The 'old' item must be gone afterwards, so filling replaces the box's items rather than
        // appending to them.
        box.addItem(QStringLiteral("old"));
        FillDistinctValues(&box, QStringLiteral("MEDIA"), QStringLiteral("STATUS"));
        // Expected: an empty first item, then 'Opened' before 'Sealed'.
        QCOMPARE(items(box), (QStringList{QString(), QStringLiteral("Opened"), QStringLiteral("Sealed")}));
        // Only rows whose MEDIATYPE_ID is 2 count here, and the same box is refilled over its
        // previous items.
        FillDistinctValuesWhere(&box, QStringLiteral("MEDIA"), QStringLiteral("STATUS"), QStringLiteral("MEDIATYPE_ID"),
                                QStringLiteral("2"));
        QCOMPARE(items(box), (QStringList{QString(), QStringLiteral("Opened")}));
    }

    void refillingKeepsTheTypedText()
    {
        QComboBox box;
        box.setEditable(true);
        // Spaces around the text are typed deliberately; after the refill the box must show them
        // trimmed.
        box.setEditText(QStringLiteral("  Lent out "));
        RefillDistinctValues(&box, QStringLiteral("MEDIA"), QStringLiteral("STATUS"));
        // Unlike FillDistinctValues, the refilled list has no empty first item.
        QCOMPARE(items(box), (QStringList{QStringLiteral("Opened"), QStringLiteral("Sealed")}));
        QCOMPARE(box.currentText(), QStringLiteral("Lent out"));
        // A query on a column the table lacks must end with an empty edit text.
        RefillDistinctValues(&box, QStringLiteral("MEDIA"), QStringLiteral("NO_SUCH_COLUMN"));
        QCOMPARE(box.currentText(), QString());

        // A non-editable box that already shows 'Sealed' must still show it after the refill.
        QComboBox fixed;
        fixed.addItem(QStringLiteral("Sealed"));
        RefillDistinctValues(&fixed, QStringLiteral("MEDIA"), QStringLiteral("STATUS"));
        QCOMPARE(fixed.currentText(), QStringLiteral("Sealed"));
    }

    void descriptionHintsComeAndGo()
    {
        sql(QStringLiteral("insert into FORMATLIST (FORMAT_ID, NAME, DESCRIPTION) values (900, 'Test 2.39:1', "
                           "'Cinemascope')"));
        QLabel control;
        control.setToolTip(QStringLiteral("old"));
        // The name is given in lower case and still finds 'Test 2.39:1', so the lookup ignores
        // case. The tool tip is the hint text, a colon, a line break and the description.
        ShowLookupDescriptionHint(QStringLiteral("FORMATLIST"), QStringLiteral("FORMAT_ID"),
                                  QStringLiteral("test 2.39:1"), &control);
        QCOMPARE(control.toolTip(), GetText(Txt::DescriptionHint) + QStringLiteral(":\nCinemascope"));
        // A name with no matching row clears the tool tip instead of leaving the previous one.
        ShowLookupDescriptionHint(QStringLiteral("FORMATLIST"), QStringLiteral("FORMAT_ID"), QStringLiteral("nothing"),
                                  &control);
        QVERIFY(control.toolTip().isEmpty());
    }

    void imageControlsShowAndStoreCovers()
    {
        QImage picture(60, 90, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        QBuffer jpeg;
        jpeg.open(QIODevice::WriteOnly);
        // The in-memory JPEG of the 60x90 picture serves as the stored cover bytes.
        picture.save(&jpeg, "JPG");

        QLabel control;
        LoadJpegField(&control, jpeg.data());
        QCOMPARE(control.pixmap().size(), QSize(60, 90));
        // An empty byte array leaves the picture already shown in place.
        LoadJpegField(&control, QByteArray());
        QCOMPARE(control.pixmap().size(), QSize(60, 90));

        // The MEDIA_GFX row for medium 1 is inserted before the store, and the blob read back must
        // decode to the same 60x90 size.
        sql(QStringLiteral("insert into MEDIA_GFX (MEDIA_ID) values (1)"));
        StoreCoverImage(&control, QStringLiteral("FRONTCOVER_BLOB"), 1);
        QCOMPARE(
            QImage::fromData(FbQuery::scalar(dm.MainConnection, QStringLiteral("select FRONTCOVER_BLOB from MEDIA_GFX"))
                                 .toByteArray())
                .size(),
            QSize(60, 90));

        // A null QVariant, unlike an empty byte array, clears the picture; storing from the empty
        // label then leaves FRONTCOVER_BLOB null.
        LoadJpegField(&control, QVariant());
        QVERIFY(control.pixmap().isNull());
        StoreCoverImage(&control, QStringLiteral("FRONTCOVER_BLOB"), 1);
        QVERIFY(FbQuery::scalar(dm.MainConnection, QStringLiteral("select FRONTCOVER_BLOB from MEDIA_GFX")).isNull());
    }
};

RN_GUI_TEST_MAIN(TestFormFillers)
#include "tst_gui_formfillers.moc"
