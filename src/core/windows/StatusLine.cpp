#include "core/windows/StatusLine.h"

#include "core/GlobalFunctions.h"

#include <QApplication>
#include <QLabel>

void ApplyStatusLineStyle(QLabel *label)
{
    QPalette palette = label->palette();
    if (ReadSettingInteger(QStringLiteral("Theme"), QStringLiteral("Options"), 0) == 2) {
        label->setAutoFillBackground(true);
        palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
    }
    palette.setColor(QPalette::WindowText, QColor(0, 128, 0));
    label->setPalette(palette);
}
