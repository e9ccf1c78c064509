#pragma once

#include <memory>
#include <mutex>

// A section of a translation table, built on first access and then kept. Code without a view
// context may read the table from any thread, so the first build is guarded.
template <typename T>
class LazySection {
public:
    template <typename Build>
    const T& get(Build build) const {
        std::call_once(m_once, [&] { m_value = build(); });
        return *m_value;
    }

private:
    mutable std::once_flag m_once;
    mutable std::unique_ptr<T> m_value;
};
