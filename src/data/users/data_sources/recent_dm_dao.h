#pragma once

#include <memory>

class AppDatabase;

// The accessor of the `recent_dms` table. No operation: the table stays empty.
class RecentDmDao {
public:
    explicit RecentDmDao(std::shared_ptr<AppDatabase> database) : m_database(std::move(database)) {}

private:
    std::shared_ptr<AppDatabase> m_database;
};
