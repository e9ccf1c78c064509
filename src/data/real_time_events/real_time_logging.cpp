/*
 * Defines the event-queue log category; info messages stay off by default.
 */
#include "data/real_time_events/real_time_logging.h"

Q_LOGGING_CATEGORY(lcRealTime, "corvalund.realtime", QtWarningMsg)
