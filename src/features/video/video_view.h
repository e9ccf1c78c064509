#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>
#include <QSize>

#include "services/media/media_engine.h"

// What QML knows of the controller: an object to hand from a page's state to its view.
struct VideoControllerForeign {
    Q_GADGET
    QML_FOREIGN(VideoController)
    QML_ANONYMOUS
};

// The frames of a video controller, contained in the item and centred (what is left of the item
// stays clear: the page behind it shows). Each frame becomes one texture of the scene graph, on
// any of its backends; nothing is drawn until the first frame.
class VideoView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        VideoController* controller READ controller WRITE setController NOTIFY controllerChanged)
    // The size of the frame shown, in pixels; empty before the first.
    Q_PROPERTY(QSize frameSize READ frameSize NOTIFY frameSizeChanged)
    // Frames shown so far.
    Q_PROPERTY(int framesShown READ framesShown NOTIFY framesShownChanged)

public:
    explicit VideoView(QQuickItem* parent = nullptr);

    VideoController* controller() const { return m_controller; }
    void setController(VideoController* controller);
    QSize frameSize() const { return m_frame.size; }
    int framesShown() const { return m_framesShown; }

Q_SIGNALS:
    void controllerChanged();
    void frameSizeChanged();
    void framesShownChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;

private:
    void takeFrame();

    QPointer<VideoController> m_controller;
    QMetaObject::Connection m_connection;
    VideoFrame m_frame;
    bool m_frameChanged = false;
    int m_framesShown = 0;
};
