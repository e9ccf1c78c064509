#pragma once

// Recent direct conversations. No operation: nothing reads or writes them in this version.
class RecentDmRepository {
public:
    virtual ~RecentDmRepository() = default;
};
