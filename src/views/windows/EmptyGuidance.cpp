/*
 * Makes a hidden, centred rich-text label that lies over an area without catching the mouse, shows
 * an escaped title and hint in it, and fits it to the area minus side margins. The placing has to
 * be repeated whenever the area is resized.
 */
#include "views/windows/EmptyGuidance.h"

#include <QLabel>

#include <algorithm>

QLabel *NewEmptyGuidanceLabel(QWidget *area, const QString &objectName)
{
    auto *label = new QLabel(area);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->hide();
    return label;
}

void ShowEmptyGuidance(QLabel *label, const EmptyViewText &text)
{
    label->setText(QStringLiteral("<p style=\"font-size:13pt\"><b>%1</b></p><p>%2</p>")
                       .arg(text.title.toHtmlEscaped(), text.hint.toHtmlEscaped()));
    PlaceEmptyGuidance(label);
    label->raise();
    label->show();
}

void PlaceEmptyGuidance(QLabel *label)
{
    const QWidget *area = label->parentWidget();
    // The margin is a sixth of the width but at least 24. A 600-pixel area gets 100 on each side;
    // a 90-pixel area gets 24.
    const int margin = std::max(24, area->width() / 6);
    label->setGeometry(area->rect().adjusted(margin, 0, -margin, 0));
}
