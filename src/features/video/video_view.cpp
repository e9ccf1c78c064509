/*
 * Shows a controller's latest frame as one textured node of the Qt Quick scene graph. takeFrame
 * stores the frame, raises m_frameChanged and calls update, after which the scene graph calls
 * updatePaintNode, which turns the stored frame into a texture and fits it into the item. With the
 * threaded render loop updatePaintNode runs on the render thread while the GUI thread is blocked,
 * so both sides may use m_frame and m_frameChanged without a lock.
 */
#include "features/video/video_view.h"

#include <QImage>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

namespace {
// The frame's pixels as an image, without a copy: the image keeps the frame's buffer.
QImage sharedImageOf(const VideoFrame& frame) {
    // QByteArray shares its data, so this heap object only adds a reference to the pixels. It must
    // live as long as the image, whose cleanup function deletes it.
    auto* kept = new QByteArray(frame.pixels);
    return QImage(
        reinterpret_cast<const uchar*>(kept->constData()), frame.size.width(), frame.size.height(),
        frame.stride, QImage::Format_RGBX8888,
        [](void* buffer) { delete static_cast<QByteArray*>(buffer); }, kept);
}
}  // namespace

VideoView::VideoView(QQuickItem* parent) : QQuickItem(parent) {
    // Without this flag the scene graph never calls updatePaintNode.
    setFlag(ItemHasContents, true);
}

void VideoView::setController(VideoController* controller) {
    if (controller == m_controller) return;
    // Otherwise frames of the former controller would go on calling takeFrame.
    disconnect(m_connection);
    m_controller = controller;
    if (controller) {
        m_connection =
            connect(controller, &VideoController::frameChanged, this, &VideoView::takeFrame);
    }
    Q_EMIT controllerChanged();
    // Shows the frame the new controller already holds without waiting for its next one; with a
    // null controller it empties the view.
    takeFrame();
}

void VideoView::takeFrame() {
    const QSize before = m_frame.size;
    m_frame = m_controller ? m_controller->frame() : VideoFrame{};
    // Raised only for a new frame, so a mere resize reuses the texture and just moves the
    // rectangles.
    m_frameChanged = true;
    if (m_frame.size != before) Q_EMIT frameSizeChanged();
    if (!m_frame.isNull()) {
        ++m_framesShown;
        Q_EMIT framesShownChanged();
    }
    update();
}

QSGNode* VideoView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGImageNode*>(old);
    if (m_frame.isNull() || width() <= 0 || height() <= 0) {
        // The scene graph leaves deletion to this method; null tells it that the item has no node
        // any more.
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        // The node then deletes its texture when a new one replaces it and when the node itself is
        // deleted.
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // A fresh node has no texture. The flag may be down here, for instance when the item
        // shrank to zero width and grew again with no new frame in between.
        m_frameChanged = true;
    }
    if (m_frameChanged) {
        m_frameChanged = false;
        node->setTexture(window()->createTextureFromImage(sharedImageOf(m_frame)));
    }
    // A 1920x1080 frame in an 800x800 item becomes 800x450 and starts at y = (800 - 450) / 2 =
    // 175.
    const QSizeF drawn = QSizeF(m_frame.size).scaled(size(), Qt::KeepAspectRatio);
    node->setRect(
        QRectF(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn));
    node->setSourceRect(QRectF(QPointF(0, 0), m_frame.size));
    return node;
}
