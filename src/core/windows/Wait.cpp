/*
 * A frameless tool dialog marked as an operation window, so it keeps taking input while other
 * windows stand still. showWait sizes and centres it, shows the stop button only while a
 * LongOperation runs, and starts an 80 ms timer that turns the indicator; hideWait stops the timer
 * and resets the bar and button for the next use. Each of these, and setProgress, processes
 * pending events so the window repaints without a return to the event loop.
 */
#include "core/windows/Wait.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/TextNumbers.h"
#include "core/windows/OperationGuard.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int kIndicatorSize = 32;
constexpr int kWidth = 360;
constexpr int kHeight = 150;
} // namespace

TWait_frm::TWait_frm(QWidget *owner)
    : QDialog(owner, Qt::FramelessWindowHint | Qt::Tool)
    , m_upper(new QLabel(this))
    , m_lower(new QLabel(this))
    , m_progress(new QProgressBar(this))
    , m_stop(new QPushButton(GetText(Txt::Stop), this))
{
    setObjectName(QStringLiteral("TWait_frm"));
    OperationGuard::markAsOperationWindow(this);
    setWindowOpacity(235.0 / 255.0);
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, kIndicatorSize + 24, 24, 16);
    for (QLabel *label : {m_upper, m_lower}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    m_upper->setText(GetText(Txt::WaitOpeningView));
    m_lower->setText(GetText(Txt::PleaseWait));
    layout->addWidget(m_progress);
    // A range of 0 to 1 at value 0 is the idle state, the same one hideWait restores.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->hide();
    layout->addWidget(m_stop, 0, Qt::AlignRight);
    m_stop->hide();
    connect(m_stop, &QPushButton::clicked, this, &TWait_frm::reject);
    setFixedSize(kWidth, kHeight);
}

void TWait_frm::showWait(const QString &message, int maxProgress)
{
    // Only an operation that asks whether to go on can be stopped.
    const bool stoppable = LongOperation::running();
    m_stop->setVisible(stoppable);
    m_stop->setEnabled(true);
    // The window grows by the button's height plus 8 pixels only when the button is shown.
    setFixedSize(kWidth, stoppable ? kHeight + m_stop->sizeHint().height() + 8 : kHeight);
    centreOnOwner();
    if (maxProgress > 0) {
        m_progress->setRange(0, maxProgress);
        m_progress->setValue(0);
        m_progress->show();
    }
    // A blank message keeps the previous upper text.
    if (!message.trimmed().isEmpty())
        m_upper->setText(message);
    show();
    // The timer is started only while none runs, so calling showWait again while the window is
    // shown does not add a second one.
    if (!m_timer)
        m_timer = startTimer(80);
    QCoreApplication::processEvents();
}

void TWait_frm::setProgress(int position)
{
    m_progress->setValue(position);
    m_progress->repaint();
    QCoreApplication::processEvents();
}

void TWait_frm::hideWait()
{
    hide();
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->hide();
    m_stop->hide();
    QCoreApplication::processEvents();
}

void TWait_frm::reject()
{
    // Outside an operation Esc and the close box do nothing; inside one, a stop is requested and
    // the button disabled, and the window stays up.
    if (!LongOperation::running())
        return;
    LongOperation::requestStopAll();
    m_stop->setEnabled(false);
}

QString TWait_frm::upperText() const
{
    return m_upper->text();
}

QString TWait_frm::lowerText() const
{
    return m_lower->text();
}

bool TWait_frm::progressVisible() const
{
    return !m_progress->isHidden();
}

void TWait_frm::centreOnOwner()
{
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    // Centres on the owner's window frame when that is visible, otherwise on this dialog's screen
    // area; with neither, the position is left as it is.
    const QRect area = owner && owner->isVisible() ? owner->frameGeometry()
                       : screen()                  ? screen()->availableGeometry()
                                                   : QRect();
    if (area.isValid())
        move(area.center() - rect().center());
}

void TWait_frm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().mid().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The activity indicator: a ring of dots, the brightest one turning.
    const QPointF centre(width() / 2.0, 12 + kIndicatorSize / 2.0);
    for (int i = 0; i < 12; ++i) {
        QColor dot = palette().highlight().color();
        // A dot's opacity rises with its angle plus m_angle, so the brightest dot moves 30 degrees
        // each tick: at m_angle 0, dot 11 gets alpha 0.15 + 0.85*330/360, about 0.93, and dot 0
        // gets 0.15.
        dot.setAlphaF(0.15 + 0.85 * ((i * 30 + m_angle) % 360) / 360.0);
        painter.setBrush(dot);
        painter.setPen(Qt::NoPen);
        const double angle = qDegreesToRadians(i * 30.0);
        painter.drawEllipse(centre + QPointF(std::cos(angle), std::sin(angle)) * (kIndicatorSize / 2.5), 2.5, 2.5);
    }
}

void TWait_frm::timerEvent(QTimerEvent *)
{
    m_angle = (m_angle + 30) % 360;
    update();
}
