#pragma once

#include <QList>
#include <QSet>

#include <algorithm>
#include <initializer_list>
#include <optional>

// A set of ids that remembers the order in which they were first added: unread ids are shown
// and stored in arrival order, and "the first unread" means the first added, not the smallest.
class OrderedIdSet {
public:
    OrderedIdSet() = default;
    OrderedIdSet(std::initializer_list<qint64> ids) {
        for (qint64 id : ids) insert(id);
    }
    template <typename Range>
    static OrderedIdSet fromRange(const Range& ids) {
        OrderedIdSet set;
        for (qint64 id : ids) set.insert(id);
        return set;
    }

    // True when the id was not there yet.
    bool insert(qint64 id) {
        if (m_index.contains(id)) return false;
        m_index.insert(id);
        m_order.append(id);
        return true;
    }
    bool remove(qint64 id) {
        if (!m_index.remove(id)) return false;
        m_order.removeOne(id);
        return true;
    }
    bool contains(qint64 id) const { return m_index.contains(id); }
    qsizetype size() const { return m_order.size(); }
    bool isEmpty() const { return m_order.isEmpty(); }
    const QList<qint64>& values() const { return m_order; }
    // The smallest id: of message ids, the oldest message, whatever order they came in.
    std::optional<qint64> smallest() const {
        if (m_order.isEmpty()) return std::nullopt;
        return *std::min_element(m_order.cbegin(), m_order.cend());
    }
    auto begin() const { return m_order.cbegin(); }
    auto end() const { return m_order.cend(); }

    // Same members in the same order.
    bool operator==(const OrderedIdSet& other) const { return m_order == other.m_order; }

    friend void swap(OrderedIdSet& a, OrderedIdSet& b) noexcept {
        a.m_order.swap(b.m_order);
        a.m_index.swap(b.m_index);
    }

private:
    QList<qint64> m_order;
    QSet<qint64> m_index;
};
