#pragma once

#include <QString>

// A file on disk holding a resource shipped under ":/assets/<name>", for programs outside this
// process (the notification service reads icons by path). Written to the application's data
// folder when missing or different; returns its absolute path. Throws std::runtime_error when
// the resource is missing or the file cannot be written.
QString materializeAsset(const QString& name);
