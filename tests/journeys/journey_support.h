#pragma once

// What the journeys share: the standalone fake server in a process of its own, and the steps a
// user takes in the program window (signing in, finding a chat row, opening a topic), each
// failing the running Qt Test function when the window does not follow.

#include <QList>
#include <QObject>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

class AppLogger;
class QQuickItem;
class ViewHarness;

namespace journeys {

// Generous: a clean build on a slow, loaded machine fills the list in far less.
constexpr int kLongWait = 60000;
constexpr int kStepWait = 30000;
inline const QSize kWide(1280, 800);
inline const QSize kNarrow(400, 800);

struct ServerRequest {
    QString method;
    QString path;
    int status = 0;
    // It carried an Authorization header or a cookie.
    bool credential = false;
};

// The standalone fake chat server, started for one journey and ended with it.
class ServerProcess {
public:
    explicit ServerProcess(const QString& tlsFolder);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The address it listens on, once it said so; empty when it did not within the wait.
    QString waitUntilReady();

    void send(const QString& command);

    // Waits for a line starting with `prefix` after the first `after` lines; its index or -1.
    qsizetype waitForLine(const QString& prefix, qsizetype after, int timeoutMs);

    qsizetype lineCount() const { return m_lines.size(); }
    QString line(qsizetype index) const { return m_lines.value(index); }

    // The requests it answered after the first `after` lines of its output.
    QList<ServerRequest> requestsSince(qsizetype after) const;

    int count(const QString& method, const QString& path, qsizetype after) const;

    // The fields of the writes to `path` (exactly, or any path under it when it ends with "/")
    // after the first `after` lines, from its `form` lines, in their order.
    QList<QVariantMap> forms(const QString& method, const QString& path, qsizetype after) const;

    // The number of queues the message sent after the first `after` lines went to; -1 when it
    // did not say.
    int liveQueuesReached(qsizetype after);

    // The queue registrations it has had, -1 when it does not answer.
    int registrations();

private:
    void readLines();

    QProcess m_process;
    QStringList m_lines;
    QString m_url;
};

// Where the fake servers of every journey class keep their certificate: one for the process,
// because the media player takes the program's trusted certificates once, when it first starts.
QString serverTlsFolder();
// The program trusts the certificate the fake servers make in `tlsFolder`, as a user who
// installed it would, until forgetServerCertificate(): a test class in between may make a
// certificate of its own under the same name, which the one trusted would shadow.
void trustServerCertificate(const QString& tlsFolder);
void forgetServerCertificate();

// Replaces what a field holds as a user does: select all, then type.
void retype(ViewHarness& harness, const QString& field, const QString& text);

bool visible(ViewHarness& harness, const QString& name);

int chatRows(ViewHarness& harness);

// Pages that stand in for a missing view, or say a route failed, on screen.
QStringList standIns(ViewHarness& harness);

QString describe(const QList<ServerRequest>& requests);

// The first visible item of that name drawn inside `root` (not only its object children: views
// of loaders and repeaters hang from the visual tree alone).
QQuickItem* shownItem(QQuickItem* root, const QString& name);

QQuickItem* item(ViewHarness& harness, const QString& name);

// Waits until the item is on screen, then clicks it.
void clickWhenShown(ViewHarness& harness, const QString& name);

bool isWide(QSize size);

// Counts the program's own log records of one kind whose title starts with `start` while it
// runs.
class RequestCounter : public QObject {
public:
    RequestCounter(AppLogger& logger, QString start);
    // Answers rather than requests.
    RequestCounter(AppLogger& logger, QString start, bool answers);
    int count() const { return m_count; }

private:
    QString m_start;
    int m_count = 0;
};

// Selects an organization as a user does: its icon in the top bar on wide windows, its row in
// the drawer on narrow ones.
void selectOrganization(ViewHarness& harness, bool wide, qint64 id, int row);

// Brings the chat's row of the chat list into view.
void showChatRow(ViewHarness& harness, qint64 chatId);

// The topic "ideas" of "releases", opened from the chat list with its messages shown; null
// after a failure.
QQuickItem* openIdeasTopic(ViewHarness& harness);

// The demo organization stored with its credential, the window open and its chat list filled.
void startSignedIn(ViewHarness& harness, const QString& url, QSize size = kWide);

// From the address screen to a submitted sign-in form.
void signIn(ViewHarness& harness, const QString& url);

void enterCredentials(ViewHarness& harness);

}  // namespace journeys
