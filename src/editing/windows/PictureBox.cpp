#include "editing/windows/PictureBox.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>

bool HandlePictureBoxEvent(QEvent *event, const PictureBoxActions &actions)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && actions.clicked)
            actions.clicked();
        return true;
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        if (drag->mimeData()->hasImage() || drag->mimeData()->hasUrls())
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QMimeData *data = drop->mimeData();
        if (data->hasImage())
            actions.imageDropped(qvariant_cast<QImage>(data->imageData()));
        else if (data->hasUrls() && data->urls().first().isLocalFile())
            actions.fileDropped(data->urls().first().toLocalFile());
        drop->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}
