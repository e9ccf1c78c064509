#pragma once

// A third hub of the same shape as RealTimeService that keeps none of its streams: registered,
// and nothing ever reaches it.
class RealTimeServiceBackup {};
