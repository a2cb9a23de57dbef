#include "core/windows/StatusLine.h"

#include "core/OptionTable.h"

#include <QApplication>
#include <QLabel>

// Adjusts a copy of the label's palette and sets it back; auto-fill is turned on only when the
// background colour changes, so that it gets painted.
void ApplyStatusLineStyle(QLabel *label)
{
    QPalette palette = label->palette();
    if (ReadOptionInteger(Option::Theme) == 2) {
        label->setAutoFillBackground(true);
        palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
    }
    palette.setColor(QPalette::WindowText, QColor(0, 128, 0));
    label->setPalette(palette);
}
