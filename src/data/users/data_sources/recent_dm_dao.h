#pragma once

// The accessor of the `recent_dms` table. No operation: the table stays empty.
class RecentDmDao {};
