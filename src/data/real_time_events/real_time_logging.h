#pragma once

#include <QLoggingCategory>

// Event queues: registrations, skipped events, reconnections.
Q_DECLARE_LOGGING_CATEGORY(lcRealTime)
