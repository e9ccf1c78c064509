/*
 * Backs the logs page with two separate jobs. For connections, getConnections stores a snapshot,
 * and the list and the two controls work on that snapshot by index. For the log file, sharing and
 * saving both go through findLogFile first, which reports a missing file itself, so its callers
 * just stop. Slow work is started with fireAndForget, and outcomes the user should see leave
 * through the snack signal.
 */
#include "features/logs/logs_page.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <QCoroDBus>

#include "core/utils/async_guard.h"
#include "features/logs/data/log_file_text.h"
#include "features/logs/logs_cubit.h"
#include "services/real_time/multi_polling_service.h"
#include "services/real_time/real_time_connection.h"

namespace {
// Milliseconds, passed as the snack signal's durationMs.
constexpr int kLong = 4000;
}  // namespace

LogsPage::LogsPage(std::shared_ptr<MultiPollingService> service, std::shared_ptr<LogsCubit> logs,
                   QObject* parent)
    : QObject(parent), m_service(std::move(service)), m_logs(std::move(logs)) {}

LogsPage::~LogsPage() = default;

// The snapshot fixes which connections are listed, not their values: the event id, queue and
// active state are read from the connection objects at each call.
QVariantList LogsPage::connections() const {
    QVariantList list;
    for (const auto& connection : m_snapshot) {
        const std::optional<QString> queueId = connection->queueId();
        list.append(
            QVariantMap{{QStringLiteral("baseUrl"), connection->baseUrl()},
                        {QStringLiteral("organizationId"), connection->organizationId()},
                        {QStringLiteral("lastEventId"), connection->lastEventId()},
                        {QStringLiteral("queueId"), queueId.value_or(QStringLiteral("null"))},
                        {QStringLiteral("isActive"), connection->isActive()}});
    }
    return list;
}

QString LogsPage::logFilePath() const {
    return m_logs ? m_logs->getLogFilePath().value_or(QString()) : QString();
}

// Without a service the snapshot becomes empty. The signal goes out in either case, even when the
// list is the same as before.
void LogsPage::getConnections() {
    m_snapshot = m_service ? m_service->connections() : decltype(m_snapshot)();
    Q_EMIT connectionsChanged();
}

// The index counts in the snapshot last shown, so it stays valid for the page even if the
// service's own list has changed since.
void LogsPage::disconnectConnection(int index) {
    if (index < 0 || index >= m_snapshot.size()) return;
    fireAndForget(m_snapshot.at(index)->stop(), "LogsPage.disconnect");
}

// The service is told the organization, not the index, because the index only has meaning within
// this page's snapshot. The entry stays listed until the next getConnections.
void LogsPage::deleteConnection(int index) {
    if (!m_service || index < 0 || index >= m_snapshot.size()) return;
    fireAndForget(m_service->deleteConnection(m_snapshot.at(index)->organizationId()),
                  "LogsPage.deleteConnection");
}

// Tells two failures apart: Unavailable when no path was ever set up, NotFound when the path is
// known but no regular file is there now. A caller that gets none must not report again.
std::optional<QString> LogsPage::findLogFile() {
    const std::optional<QString> path = m_logs ? m_logs->getLogFilePath() : std::nullopt;
    if (!path) {
        Q_EMIT snack(Unavailable, QString(), kLong);
        return std::nullopt;
    }
    if (!QFileInfo(*path).isFile()) {
        Q_EMIT snack(NotFound, QString(), kLong);
        return std::nullopt;
    }
    return path;
}

bool LogsPage::checkLogFile() {
    return findLogFile().has_value();
}

void LogsPage::shareLogs() {
    if (const std::optional<QString> path = findLogFile())
        fireAndForget(showInFileManager(*path), "LogsPage.shareLogs");
}

// The path is taken by value because the coroutine still needs it after the wait, when the
// caller's string may be gone.
QCoro::Task<> LogsPage::showInFileManager(QString path) {
    QPointer<LogsPage> self(this);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call);
    const QDBusMessage reply = co_await pending;
    // The folder is opened only when the bus call brought no proper reply, for example when no
    // file manager offers the service. ShareFailed is thus sent only after both ways failed.
    if (reply.type() != QDBusMessage::ReplyMessage &&
        !QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()))) {
        // The page may have been closed during the wait, so the signal goes through the guarded
        // pointer.
        if (self) Q_EMIT self->snack(ShareFailed, QString(), kLong);
    }
}

// Each way out leaves exactly one report: from findLogFile when there is no log file, otherwise
// from one of the branches below.
void LogsPage::saveCopy() {
    const std::optional<QString> path = findLogFile();
    if (!path) return;
    const std::optional<QString> folder = LogFileCopy::downloadsDirectory();
    if (!folder) {
        Q_EMIT snack(NoDownloads, QString(), kLong);
        return;
    }
    if (const std::optional<QString> copy = LogFileCopy::save(*path, *folder))
        Q_EMIT snack(Saved, *copy, 0);
    else
        Q_EMIT snack(SaveFailed, QString(), kLong);
}
