// How a video frame in memory is best put on screen in Qt Quick: the full-screen video's view
// makes each frame one texture of an image node; a painted item would paint each frame into
// its own buffer first. Both show 1280 x 720 frames filling a window of that size offscreen,
// one frame per drawn window, on the scene graph backend of the environment
// (QT_QUICK_BACKEND=software is what a machine without a GPU gets). Prints
// `painted/texture frame time ratio` (above 1: the image node is cheaper).
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr QSize kFrame(1280, 720);
constexpr int kFrames = 90;
constexpr int kRounds = 5;

// The view's way: the frame becomes the texture of an image node, contained in the item.
class TextureItem : public QQuickItem {
public:
    TextureItem() { setFlag(ItemHasContents, true); }
    void show(const QImage& frame) {
        m_frame = frame;
        m_changed = true;
        update();
    }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override {
        auto* node = static_cast<QSGImageNode*>(old);
        if (!node) {
            node = window()->createImageNode();
            node->setOwnsTexture(true);
            node->setFiltering(QSGTexture::Linear);
        }
        if (m_changed) node->setTexture(window()->createTextureFromImage(m_frame));
        m_changed = false;
        const QSizeF drawn = QSizeF(m_frame.size()).scaled(size(), Qt::KeepAspectRatio);
        node->setRect(
            QRectF(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn));
        return node;
    }

private:
    QImage m_frame;
    bool m_changed = false;
};

// The other way: the frame painted, contained, into the item's own buffer.
class PaintedItem : public QQuickPaintedItem {
public:
    void show(const QImage& frame) {
        m_frame = frame;
        update();
    }
    void paint(QPainter* painter) override {
        const QSizeF drawn = QSizeF(m_frame.size()).scaled(size(), Qt::KeepAspectRatio);
        painter->drawImage(
            QRectF(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn),
            m_frame);
    }

private:
    QImage m_frame;
};

QImage frameOf(QColor color) {
    QImage frame(kFrame, QImage::Format_RGBX8888);
    frame.fill(color);
    return frame;
}

// Milliseconds per frame shown, for one round.
template <typename Item>
double perFrame(QQuickWindow& window, Item& item, const std::vector<QImage>& frames) {
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kFrames; ++i) {
        item.show(frames[size_t(i) % frames.size()]);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return double(timer.nsecsElapsed()) / 1e6 / kFrames;
}

template <typename Item>
double median(const std::vector<QImage>& frames) {
    QQuickWindow window;
    window.resize(kFrame);
    Item item;
    item.setParentItem(window.contentItem());
    item.setSize(QSizeF(kFrame));
    window.show();
    std::vector<double> rounds;
    perFrame(window, item, frames);
    for (int round = 0; round < kRounds; ++round) rounds.push_back(perFrame(window, item, frames));
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}
}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const std::vector<QImage> frames = {frameOf(Qt::red), frameOf(Qt::green), frameOf(Qt::blue)};
    const double texture = median<TextureItem>(frames);
    const double painted = median<PaintedItem>(frames);
    std::printf("backend %s\n", qPrintable(QQuickWindow::sceneGraphBackend()));
    std::printf("painted/texture frame time ratio %.2f\n", painted / texture);
    return 0;
}
