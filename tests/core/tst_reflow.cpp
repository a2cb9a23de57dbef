#include "TestSupport.h"

#include "core/Reflow.h"

Q_DECLARE_METATYPE(ReflowItem)

class TestReflow : public QObject
{
    Q_OBJECT

private slots:
    // The width a column needs is its widest caption plus its widest field, which may belong to
    // different items; the columns are filled row by row.
    void widthOfColumns_data()
    {
        QTest::addColumn<QList<ReflowItem>>("items");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("width");
        const QList<ReflowItem> two{{100, 200}, {100, 200}};
        QTest::newRow("one column") << two << 1 << 100 + 8 + 200;
        QTest::newRow("two columns with spacing") << two << 2 << 2 * 308 + 32;
        QTest::newRow("columns beyond the items take no room") << two << 5 << 2 * 308 + 32;
        QTest::newRow("caption and field from different items")
            << QList<ReflowItem>{{50, 300}, {150, 100}} << 1 << 150 + 8 + 300;
        QTest::newRow("row by row, not column by column")
            << QList<ReflowItem>{{100, 400}, {100, 100}, {100, 400}, {100, 100}} << 2 << 508 + 208 + 32;
        QTest::newRow("an item without a caption wider than the captioned ones")
            << QList<ReflowItem>{{100, 200}, {0, 500}} << 1 << 500;
        QTest::newRow("an item without a caption narrower than the captioned ones")
            << QList<ReflowItem>{{100, 200}, {0, 250}} << 1 << 308;
        QTest::newRow("no items") << QList<ReflowItem>{} << 3 << 0;
    }
    void widthOfColumns()
    {
        QFETCH(QList<ReflowItem>, items);
        QFETCH(int, columns);
        QFETCH(int, width);
        QCOMPARE(ReflowWidth(items, columns, 8, 32), width);
    }

    void columnsThatFit_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("maxColumns");
        QTest::addColumn<int>("columns");
        // Three items of 308 pixels with 32 between columns: two need 648, three 988.
        QTest::newRow("narrower than one column") << 100 << 3 << 1;
        QTest::newRow("one pixel short of two") << 647 << 3 << 1;
        QTest::newRow("exactly two") << 648 << 3 << 2;
        QTest::newRow("exactly three") << 988 << 3 << 3;
        QTest::newRow("capped by the maximum") << 5000 << 2 << 2;
        QTest::newRow("a maximum below one") << 5000 << 0 << 1;
    }
    void columnsThatFit()
    {
        QFETCH(int, available);
        QFETCH(int, maxColumns);
        QFETCH(int, columns);
        const QList<ReflowItem> items{{100, 200}, {100, 200}, {100, 200}};
        QCOMPARE(ReflowColumns(items, available, 8, 32, maxColumns), columns);
    }
};

RN_TEST_MAIN(TestReflow)
#include "tst_reflow.moc"
