#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The wait window: a borderless, slightly transparent box with an activity indicator, two lines
// of text and a progress bar shown only when there is progress to show. Shown for a long operation
// (LongOperation) it is that operation's window: it offers a stop button, and Esc or its close box
// mean Stop.
class TWait_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "index.html")
public:
    explicit TWait_frm(QWidget *owner = nullptr);

    void showWait(const QString &message, int maxProgress);
    void setProgress(int position);
    void hideWait();

    QString upperText() const;
    QString lowerText() const;
    bool progressVisible() const;
    QPushButton *stopButton() const { return m_stop; }

protected:
    // Esc and the close box: the window stays until its caller hides it.
    void reject() override;
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void centreOnOwner();

    QLabel *m_upper;
    QLabel *m_lower;
    QProgressBar *m_progress;
    QPushButton *m_stop;
    int m_timer = 0;
    int m_angle = 0;
};
