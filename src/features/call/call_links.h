#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>

// The meeting link of a new call and the address the call's web view loads.
namespace call_links {
// "<alpha..foxtrot>-<team..meeting>-<1000..9999>", a fresh draw each call.
QString randomCallName();
// The field's text trimmed, or `randomName` when that leaves nothing; each inner run of white
// space becomes one "-". Nothing else is changed or encoded.
QString callName(const QString& fieldText, const QString& randomName);
// address + "/" + name + "#config.startWithVideoMuted=" + true|false.
QString meetingLink(const QString& meetingAddress, const QString& name, bool startWithVideoMuted);
// The link, extended with the meeting page's options: no hand-over to a native app and the
// name the others see; quotes and spaces percent-encoded.
QUrl webViewAddress(const QString& meetUrl, const QString& displayName);
// Only https, or http to this machine: anything else never reaches the web view.
bool isUsableMeetingAddress(const QUrl& address);
// Same scheme, host and port.
bool isSameOrigin(const QUrl& a, const QUrl& b);
}  // namespace call_links

// The web view's address and what it lets the meeting page do.
class CallWebViewPolicy : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString meetUrl READ meetUrl WRITE setMeetUrl NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY changed)
    // Empty when the link is not a usable meeting address.
    Q_PROPERTY(QUrl address READ address NOTIFY changed)

public:
    // The permission kinds of a web page that the meeting may ask for.
    enum class Feature { Microphone, Camera, CameraAndMicrophone, Other };
    Q_ENUM(Feature)

    using QObject::QObject;

    QString meetUrl() const { return m_meetUrl; }
    void setMeetUrl(const QString& meetUrl);
    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString& displayName);
    QUrl address() const;

    // Camera and microphone, for the meeting's own origin only; nothing else for anyone.
    Q_INVOKABLE bool grants(const QUrl& securityOrigin, Feature feature) const;
    // A main-frame navigation stays in the view only within the meeting's origin.
    Q_INVOKABLE bool staysInView(const QUrl& target) const;
    // Hands an address that left the meeting to the system browser (web addresses only).
    Q_INVOKABLE bool openExternally(const QUrl& target) const;

Q_SIGNALS:
    void changed();

private:
    QString m_meetUrl;
    QString m_displayName;
};

// The call link dialog's lifetime state: one random name, drawn when it opens.
class CreateCallDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString randomName READ randomName CONSTANT)
    Q_PROPERTY(QString meetingAddress MEMBER m_meetingAddress NOTIFY changed)
    Q_PROPERTY(bool startWithVideoMuted MEMBER m_startWithVideoMuted NOTIFY changed)

public:
    explicit CreateCallDialogState(QObject* parent = nullptr);

    QString randomName() const { return m_randomName; }
    Q_INVOKABLE QString link(const QString& fieldText) const;

Q_SIGNALS:
    void changed();

private:
    QString m_randomName;
    QString m_meetingAddress;
    bool m_startWithVideoMuted = true;
};
