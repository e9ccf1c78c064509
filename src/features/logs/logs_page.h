#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class LogsCubit;
class MultiPollingService;
class RealTimeConnection;

// What the logs page does besides drawing: a snapshot of the live connections with their
// controls, and handing out or saving the log file. Its reports go to the page's snack bar, which
// words them in the user's language.
class LogsPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    // One map per connection of the snapshot: baseUrl, organizationId, lastEventId, queueId
    // ("null" without one), isActive.
    Q_PROPERTY(QVariantList connections READ connections NOTIFY connectionsChanged)
    Q_PROPERTY(QString logFilePath READ logFilePath CONSTANT)

public:
    // What a snack bar report is about.
    enum Report { Unavailable, NotFound, ShareFailed, NoDownloads, Saved, SaveFailed };
    Q_ENUM(Report)

    LogsPage(std::shared_ptr<MultiPollingService> service, std::shared_ptr<LogsCubit> logs,
             QObject* parent = nullptr);
    ~LogsPage() override;

    QVariantList connections() const;
    QString logFilePath() const;

    // Takes a new snapshot; the list is not refreshed by the two controls below.
    Q_INVOKABLE void getConnections();
    Q_INVOKABLE void disconnectConnection(int index);
    Q_INVOKABLE void deleteConnection(int index);
    // True when the file can be shared; otherwise a snack bar has said why.
    Q_INVOKABLE bool checkLogFile();
    // Shows the file in the desktop's file manager, or opens its folder.
    Q_INVOKABLE void shareLogs();
    Q_INVOKABLE void saveCopy();

Q_SIGNALS:
    void connectionsChanged();
    // path: the saved copy's path for Saved, else empty. durationMs 0: the snack bar's default
    // duration.
    void snack(LogsPage::Report report, const QString& path, int durationMs);

private:
    std::optional<QString> findLogFile();
    QCoro::Task<> showInFileManager(QString path);

    std::shared_ptr<MultiPollingService> m_service;
    std::shared_ptr<LogsCubit> m_logs;
    QList<std::shared_ptr<RealTimeConnection>> m_snapshot;
};
