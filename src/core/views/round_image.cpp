#include "core/views/round_image.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>

namespace {
QNetworkAccessManager& network() {
    static QNetworkAccessManager* manager = [] {
        auto* created = new QNetworkAccessManager;
        // Nothing is stored from or sent with these answers.
        created->setCookieJar(nullptr);
        created->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        return created;
    }();
    return *manager;
}
}  // namespace

RoundImage::RoundImage(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

RoundImage::~RoundImage() {
    dropReply();
}

void RoundImage::dropReply() {
    if (!m_reply) return;
    // Deleting a running reply ends its transfer. Aborting instead makes Qt 6.4 warn when the
    // reply has failed already and its error is still queued.
    m_reply->disconnect(this);
    m_reply->deleteLater();
    m_reply.clear();
}

void RoundImage::setSource(const QUrl& source) {
    if (source == m_source) return;
    m_source = source;
    Q_EMIT sourceChanged();
    dropReply();
    setImage({});
    if (source.isEmpty()) return;
    if (source.scheme() == QLatin1String("qrc") || source.isLocalFile()) {
        const QString path = source.isLocalFile() ? source.toLocalFile() : ":" + source.path();
        setImage(QImage(path));
        return;
    }
    // Only absolute web addresses go to the network: anything else (a path the server gave
    // without its host) has no origin to load from, and stays the plain circle.
    const QString scheme = source.scheme();
    if ((scheme != QLatin1String("https") && scheme != QLatin1String("http")) ||
        source.host().isEmpty())
        return;
    QNetworkRequest request(source);
    QNetworkReply* reply = network().get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        m_reply.clear();
        if (reply->error() != QNetworkReply::NoError) return;
        setImage(QImage::fromData(reply->readAll()));
    });
}

void RoundImage::setFillColor(const QColor& color) {
    if (color == m_fill) return;
    m_fill = color;
    Q_EMIT fillColorChanged();
    update();
}

void RoundImage::setCornerRadius(qreal radius) {
    if (qFuzzyCompare(radius, m_cornerRadius)) return;
    m_cornerRadius = radius;
    Q_EMIT cornerRadiusChanged();
    update();
}

void RoundImage::setImage(QImage image) {
    const bool wasLoaded = loaded();
    m_image = std::move(image);
    if (wasLoaded != loaded()) Q_EMIT loadedChanged();
    update();
}

void RoundImage::paint(QPainter* painter) {
    const QRectF bounds = boundingRect();
    QPainterPath circle;
    if (m_cornerRadius < 0)
        circle.addEllipse(bounds);
    else
        circle.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->fillPath(circle, m_fill);
    if (m_image.isNull()) return;
    painter->setClipPath(circle);
    // Cover the shape, cropping the longer side.
    QSizeF drawn = m_image.size();
    drawn.scale(bounds.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(bounds.center().x() - drawn.width() / 2,
                        bounds.center().y() - drawn.height() / 2, drawn.width(), drawn.height());
    painter->drawImage(target, m_image);
}
