#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QSize>
#include <QString>

#include <memory>

class CancelToken;

// A view's request for a picture of a message: it loads the picture at `address`, decoded to
// cover `size` pixels (empty: the whole picture), through the media provider of the view's
// engine, and then offers `source` for an Image, which the provider serves from its cache or,
// for a picture the cache has no room for, from the request's own hold on it. A
// failure shows as the status, not as a failed Image (which logs a warning for every picture a
// server refuses). A new address or size starts over; the request going away cancels its load.
class MediaImageRequest : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(QSize size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString source READ source NOTIFY sourceChanged)
    // The decoded picture's size in pixels once it is ready.
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY sourceChanged)

public:
    enum class Status { Loading, Ready, Failed };
    Q_ENUM(Status)

    explicit MediaImageRequest(QObject* parent = nullptr);
    ~MediaImageRequest() override;

    QString address() const { return m_address; }
    void setAddress(const QString& address);
    QSize size() const { return m_size; }
    void setSize(const QSize& size);
    Status status() const { return m_status; }
    QString source() const { return m_source; }
    QSize imageSize() const { return m_imageSize; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void addressChanged();
    void sizeChanged();
    void statusChanged();
    void sourceChanged();

private:
    void restart();
    void setOutcome(Status status, const QString& source, const QSize& imageSize);

    QString m_address;
    QSize m_size;
    Status m_status = Status::Loading;
    QString m_source;
    QSize m_imageSize;
    bool m_complete = false;
    std::shared_ptr<CancelToken> m_cancel;
    // The loaded picture, held for the view's Image while the request offers it.
    std::shared_ptr<void> m_held;
};
