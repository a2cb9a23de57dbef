#include "TestSupport.h"

#include "core/LongOperation.h"
#include "core/windows/OperationGuard.h"
#include "core/windows/Wait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>

#include <memory>

namespace {

// A window with a text field and a button that counts the close events reaching it.
class Window : public QWidget
{
public:
    Window()
        : field(new QLineEdit(this))
        , button(new QPushButton(QStringLiteral("Go"), this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(field);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }

    QLineEdit *field;
    QPushButton *button;
    int clicks = 0;
    int closeEvents = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++closeEvents;
        event->ignore();
    }
};

// Types, clicks and sends a close request from the window system; true when all three arrived.
bool takesInput(Window &window)
{
    window.field->clear();
    const int clicks = window.clicks;
    const int closeEvents = window.closeEvents;
    QTest::keyClicks(window.field, QStringLiteral("ab"));
    QTest::mouseClick(window.button, Qt::LeftButton);
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QCoreApplication::instance()->notify(&window, &close);
    const int arrived = int(window.field->text() == QLatin1String("ab")) + int(window.clicks > clicks) +
                        int(window.closeEvents > closeEvents);
    if (arrived != 0 && arrived != 3)
        qWarning("only part of the input arrived");
    return arrived == 3;
}

} // namespace

class TestLongOperation : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingUserInterface> ui;

private slots:
    void init() { ui = std::make_unique<RecordingUserInterface>(); }
    void cleanup() { ui.reset(); }

    // Nested operations: listeners hear of the first start and the last end only; a stop reaches
    // every running operation; checkpoint() ends the step of an operation that must end.
    void operationsNestAndAStopReachesEveryOne()
    {
        QList<bool> told;
        const int listener = LongOperation::addActivityListener([&](bool running) { told << running; });
        QVERIFY(!LongOperation::running());
        LongOperation::checkpoint();
        {
            LongOperation outer;
            {
                LongOperation inner;
                QCOMPARE(LongOperation::current(), &inner);
                inner.requestStop();
                QVERIFY(!inner.step());
                QVERIFY(outer.step());
            }
            QCOMPARE(LongOperation::current(), &outer);
            LongOperation inner;
            LongOperation::requestStopAll();
            QVERIFY(!outer.mayGoOn());
            QVERIFY(inner.stopRequested());
            QVERIFY_THROWS_EXCEPTION(OperationEnded, LongOperation::checkpoint());
        }
        QVERIFY(!LongOperation::running());
        LongOperation::removeActivityListener(listener);
        QCOMPARE(told, (QList<bool>{true, false}));
    }

    // A loop asks its connection check at every step and whether its connection is still its own.
    void aChangedConnectionEndsTheOperation()
    {
        bool same = true;
        LongOperation operation([&same] { return same; });
        QVERIFY(operation.step());
        QVERIFY(LongOperation::onItsConnection());
        same = false;
        QVERIFY(!operation.step());
        QVERIFY(operation.connectionChanged());
        QVERIFY(!operation.stopRequested());
        QVERIFY(!LongOperation::onItsConnection());
        QVERIFY_THROWS_EXCEPTION(OperationEnded, LongOperation::checkpoint());
    }

    // While an operation runs, the windows that were there take no input and their close requests
    // go nowhere (the main window's pass, because it asks); the operation's own windows and those
    // opened meanwhile take input; Esc in a still window means Stop. Afterwards all is as before.
    void theRestOfTheProgramStandsStill()
    {
        OperationGuard::install();
        Window before;
        Window progress;
        OperationGuard::markAsOperationWindow(&progress);
        Window asksOnClose;
        OperationGuard::letCloseRequestsThrough(&asksOnClose);
        QVERIFY(takesInput(before));
        {
            LongOperation operation;
            QVERIFY(!takesInput(before));
            QVERIFY(takesInput(progress));
            Window openedMeanwhile;
            QVERIFY(takesInput(openedMeanwhile));
            const int closeEvents = asksOnClose.closeEvents;
            QCloseEvent close;
            QSpontaneKeyEvent::setSpontaneous(&close);
            QCoreApplication::instance()->notify(&asksOnClose, &close);
            QCOMPARE(asksOnClose.closeEvents, closeEvents + 1);

            QTest::keyClick(progress.field, Qt::Key_Escape);
            QVERIFY(operation.mayGoOn());
            QTest::keyClick(before.field, Qt::Key_Escape);
            QVERIFY(operation.stopRequested());
        }
        QVERIFY(takesInput(before));
    }

    // The wait window belongs to the operation it is shown for: it offers a stop button, and Esc or
    // its close box stop the operation without hiding the window.
    void waitWindowStopsItsOperation_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("stop button") << QStringLiteral("button");
        QTest::newRow("Esc") << QStringLiteral("esc");
        QTest::newRow("close box") << QStringLiteral("close");
    }

    void waitWindowStopsItsOperation()
    {
        QFETCH(QString, how);
        TWait_frm wait;
        wait.showWait(QStringLiteral("Working"), 0);
        QVERIFY(!wait.stopButton()->isVisibleTo(&wait));
        QTest::keyClick(&wait, Qt::Key_Escape);
        QVERIFY(wait.isVisible());
        wait.hideWait();

        LongOperation operation;
        wait.showWait(QStringLiteral("Working"), 5);
        QVERIFY(wait.stopButton()->isVisibleTo(&wait));
        if (how == QLatin1String("button"))
            QTest::mouseClick(wait.stopButton(), Qt::LeftButton);
        else if (how == QLatin1String("esc"))
            QTest::keyClick(&wait, Qt::Key_Escape);
        else
            QVERIFY(!wait.close());
        QVERIFY(operation.stopRequested());
        QVERIFY(wait.isVisible());
        wait.hideWait();
        QVERIFY(!wait.isVisible());
    }
};

RN_GUI_TEST_MAIN(TestLongOperation)
#include "tst_gui_longoperation.moc"
