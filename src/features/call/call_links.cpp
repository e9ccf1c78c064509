/*
 * Builds meeting links and decides what the call's web view may load, access and navigate to.
 * CreateCallDialogState joins a meeting address, a name and the video option into a link.
 * CallWebViewPolicy turns such a link into the page address, and its grants and staysInView
 * compare other addresses with that one by origin. An unusable link gives an empty address, and
 * then both refuse everything.
 */
#include "features/call/call_links.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace call_links {
QString randomCallName() {
    static const char* const kFirst[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot"};
    static const char* const kSecond[] = {"team", "sync", "room", "standup", "review", "meeting"};
    QRandomGenerator random(QRandomGenerator::global()->generate());
    // The bound must equal the number of words in the array; a larger one would read past its end.
    const QString first = QLatin1String(kFirst[random.bounded(6)]);
    const QString second = QLatin1String(kSecond[random.bounded(6)]);
    // bounded(9000) yields 0 to 8999, so adding 1000 always gives four digits.
    return first + QLatin1Char('-') + second + QLatin1Char('-') +
           QString::number(random.bounded(9000) + 1000);
}

// For example, "  Team   sync " becomes "Team-sync". Trimming comes first, so no dash appears at
// either end.
QString callName(const QString& fieldText, const QString& randomName) {
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    QString name = fieldText.trimmed();
    if (name.isEmpty()) name = randomName.trimmed();
    return name.replace(whiteSpace, QStringLiteral("-"));
}

// For example, address A, name "alpha-team-1234" and muted video give
// "A/alpha-team-1234#config.startWithVideoMuted=true".
QString meetingLink(const QString& meetingAddress, const QString& name, bool startWithVideoMuted) {
    return meetingAddress + QLatin1Char('/') + name +
           QStringLiteral("#config.startWithVideoMuted=") +
           (startWithVideoMuted ? QStringLiteral("true") : QStringLiteral("false"));
}

// The options are appended with "&", so the link must already carry a "#" fragment, as meetingLink
// produces; without one they would not land in the fragment.
QUrl webViewAddress(const QString& meetUrl, const QString& displayName) {
    const QString text = meetUrl +
                         QStringLiteral("&config.disableDeepLinking=true&userInfo.displayName=\"") +
                         displayName + QLatin1Char('"');
    // Tolerant parsing percent-encodes what the fragment cannot hold (spaces, quotes).
    QUrl url(text, QUrl::TolerantMode);
    url.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

bool isUsableMeetingAddress(const QUrl& address) {
    if (!address.isValid() || address.host().isEmpty()) return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    return scheme == QLatin1String("http") && QHostAddress(address.host()).isLoopback();
}

bool isSameOrigin(const QUrl& a, const QUrl& b) {
    const auto port = [](const QUrl& url) {
        // A missing port counts as the scheme's default, so an https address without a port
        // matches the same host with an explicit 443.
        return url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80);
    };
    return a.isValid() && b.isValid() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}
}  // namespace call_links

void CallWebViewPolicy::setMeetUrl(const QString& meetUrl) {
    if (meetUrl == m_meetUrl) return;
    m_meetUrl = meetUrl;
    Q_EMIT changed();
}

void CallWebViewPolicy::setDisplayName(const QString& displayName) {
    if (displayName == m_displayName) return;
    m_displayName = displayName;
    Q_EMIT changed();
}

// Worked out anew on each call from the current link and name, so the permission and navigation
// checks follow a changed link at once. The usability test runs on the finished address, not on
// the raw link.
QUrl CallWebViewPolicy::address() const {
    if (m_meetUrl.isEmpty()) return {};
    const QUrl url = call_links::webViewAddress(m_meetUrl, m_displayName);
    return call_links::isUsableMeetingAddress(url) ? url : QUrl();
}

bool CallWebViewPolicy::grants(const QUrl& securityOrigin, Feature feature) const {
    // Other kinds are refused before the origin is considered, so even the meeting page cannot
    // obtain them.
    if (feature == Feature::Other) return false;
    const QUrl meeting = address();
    return !meeting.isEmpty() && call_links::isSameOrigin(securityOrigin, meeting);
}

bool CallWebViewPolicy::staysInView(const QUrl& target) const {
    const QUrl meeting = address();
    return !meeting.isEmpty() && call_links::isSameOrigin(target, meeting);
}

bool CallWebViewPolicy::openExternally(const QUrl& target) const {
    const QString scheme = target.scheme().toLower();
    // Schemes other than http and https are refused, so a page cannot start another program's
    // handler through its links. For web addresses the result is what the desktop service reports.
    if (!target.isValid() || target.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return false;
    return QDesktopServices::openUrl(target);
}

// The name is drawn once per dialog, so link gives the same address on repeated calls while the
// field is blank.
CreateCallDialogState::CreateCallDialogState(QObject* parent)
    : QObject(parent), m_randomName(call_links::randomCallName()) {}

QString CreateCallDialogState::link(const QString& fieldText) const {
    return call_links::meetingLink(m_meetingAddress, call_links::callName(fieldText, m_randomName),
                                   m_startWithVideoMuted);
}
