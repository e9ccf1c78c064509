#pragma once

// The local side of recent direct conversations. No operation: the table stays empty.
class RecentDmLocalDataSource {};
