#pragma once

#include <QString>

#include <memory>
#include <optional>

// Appends records to the log file that outlives the process.
class LogFileWriter {
public:
    virtual ~LogFileWriter() = default;
    // Finds the file's folder and makes the file when missing; false when that fails.
    virtual bool init() = 0;
    // Appends the text and a line break, flushed; false before a successful init or on failure.
    virtual bool append(const QString& text) = 0;
    // None before a successful init.
    virtual std::optional<QString> filePath() const = 0;
};

// The writer of "corvalund_logs" in the application's data folder; `folder` replaces that folder.
std::shared_ptr<LogFileWriter> buildLogFileWriter(const QString& folder = {});
