#include "features/logs/logs_cubit.h"

#include "features/logs/data/log_file_text.h"

LogsCubit::LogsCubit(std::shared_ptr<AppLogger> logger, std::shared_ptr<LogFileWriter> writer)
    : m_logger(std::move(logger)), m_writer(std::move(writer)) {
    // The set-up is a few file-system calls: done here, so no record after creation is lost.
    // When it fails the writer drops every append.
    m_writer->init();
    m_subscription = connect(m_logger.get(), &AppLogger::recorded, this, &LogsCubit::write);
}

LogsCubit::~LogsCubit() {
    close();
}

std::optional<QString> LogsCubit::getLogFilePath() const {
    return m_writer->filePath();
}

void LogsCubit::close() {
    disconnect(m_subscription);
}

void LogsCubit::write(const AppLogger::Record& record) {
    // A record that cannot be written is lost alone; the file never stops the application.
    try {
        if (const std::optional<QString> text = logFileText(record)) m_writer->append(*text);
    } catch (...) {
    }
}
