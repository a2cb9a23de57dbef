#pragma once

#include <functional>

class QEvent;
class QImage;
class QString;

// What a picture box of the editors does with the mouse: a left click, and a picture dropped on it
// as an image or as a local file. Given an event of the box, calls the matching function and
// returns true when the event was one of these; other events are left to the caller.
struct PictureBoxActions
{
    std::function<void()> clicked;
    std::function<void(const QImage &image)> imageDropped;
    std::function<void(const QString &fileName)> fileDropped;
};
bool HandlePictureBoxEvent(QEvent *event, const PictureBoxActions &actions);
