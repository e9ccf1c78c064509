#pragma once

#include <QObject>
#include <QString>

#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include "core/utils/app_logger.h"
#include "features/logs/data/log_file_writer.h"

// Keeps the log file: every route change and HTTP record of the application logger from its
// creation on is appended to it as it arrives. Built during start-up; publishes nothing.
class LogsCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")

public:
    explicit LogsCubit(std::shared_ptr<AppLogger> logger,
                       std::shared_ptr<LogFileWriter> writer = buildLogFileWriter());
    ~LogsCubit() override;

    const std::shared_ptr<AppLogger>& logger() const { return m_logger; }
    // The file's path; none when it could not be set up.
    std::optional<QString> getLogFilePath() const;
    // Stops writing.
    void close();

private:
    void write(const AppLogger::Record& record);

    std::shared_ptr<AppLogger> m_logger;
    std::shared_ptr<LogFileWriter> m_writer;
    QMetaObject::Connection m_subscription;
};
