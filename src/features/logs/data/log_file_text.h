#pragma once

#include <QString>

#include <optional>

#include "core/utils/app_logger.h"

// The text a record adds to the log file, before the writer's closing line break:
//   http-response | 9:05:03 7ms | https://host/api/v1/users/me
//   response: {
//     "result": "success"
//   }
//   -------------------------------------------------------------
// None for kinds the file does not keep and for a message of white space only.
std::optional<QString> logFileText(const AppLogger::Record& record);

// The copy of the log file in the user's downloads folder.
struct LogFileCopy {
    // The platform's downloads folder when it exists; else "Downloads" under HOME (or
    // USERPROFILE when HOME is unset) when it exists; none otherwise.
    static std::optional<QString> downloadsDirectory();
    // Copies `logFile` to "corvalund_logs" in `folder`, replacing an earlier copy in one step;
    // the copy's path, or none when copying failed.
    static std::optional<QString> save(const QString& logFile, const QString& folder);
};
