#pragma once

#include <QHash>
#include <QList>

#include <optional>

#include "domain/messages/entities/message_entity.h"

// Messages in the order they were added, at most one per id, found by id in constant time, and
// walked per recipient without visiting the others. Removal leaves a hole that later compaction
// closes, so removing from a list of tens of thousands does not shift it; adding an id that is
// already held replaces that entry in place. Copies share their data until one of them changes.
class MessageList {
public:
    MessageList() = default;
    explicit MessageList(const QList<MessageEntity>& messages) {
        for (const MessageEntity& message : messages) append(message);
    }

    qsizetype size() const { return m_index.size(); }
    bool isEmpty() const { return m_index.isEmpty(); }
    bool contains(qint64 id) const { return m_index.contains(id); }
    const MessageEntity* find(qint64 id) const {
        const auto it = m_index.constFind(id);
        return it == m_index.cend() ? nullptr : &*m_slots.at(*it);
    }

    // Changes in place; the id and the recipient must stay.
    MessageEntity* findMutable(qint64 id) {
        const auto it = m_index.constFind(id);
        return it == m_index.cend() ? nullptr : &*m_slots[*it];
    }

    // False when the id was held already and its entry was replaced.
    bool append(const MessageEntity& message) {
        const auto it = m_index.constFind(message.id);
        if (it != m_index.cend()) {
            overwrite(*it, message);
            return false;
        }
        m_index.insert(message.id, m_slots.size());
        m_slots.append(message);
        m_byRecipient[message.recipientKey].append(message.id);
        return true;
    }
    bool replace(const MessageEntity& message) {
        const auto it = m_index.constFind(message.id);
        if (it == m_index.cend()) return false;
        overwrite(*it, message);
        return true;
    }
    bool remove(qint64 id) {
        const auto it = m_index.constFind(id);
        if (it == m_index.cend()) return false;
        forget(m_slots.at(*it)->recipientKey, id);
        m_slots[*it].reset();
        m_index.erase(it);
        if (m_slots.size() > 64 && m_slots.size() > 2 * m_index.size()) compact();
        return true;
    }
    void clear() {
        m_slots.clear();
        m_index.clear();
        m_byRecipient.clear();
    }

    // Calls f(const MessageEntity&) for each message in order; f returning false stops.
    template <typename F>
    void forEach(F&& f) const {
        for (const auto& slot : m_slots) {
            if (!slot) continue;
            if constexpr (std::is_same_v<decltype(f(*slot)), bool>) {
                if (!f(*slot)) return;
            } else {
                f(*slot);
            }
        }
    }
    // Calls f(const MessageEntity&) for each message of that recipient, in list order.
    template <typename F>
    void forEachOf(qint64 recipientKey, F&& f) const {
        const auto ids = m_byRecipient.constFind(recipientKey);
        if (ids == m_byRecipient.cend()) return;
        for (qint64 id : *ids) f(*m_slots.at(m_index.value(id)));
    }
    // Calls f(MessageEntity&) for each message in order; f must not change the id or the
    // recipient.
    template <typename F>
    void forEachMutable(F&& f) {
        for (auto& slot : m_slots) {
            if (slot) f(*slot);
        }
    }

    QList<MessageEntity> toList() const {
        QList<MessageEntity> list;
        list.reserve(size());
        forEach([&list](const MessageEntity& message) { list.append(message); });
        return list;
    }
    QList<qint64> ids() const {
        QList<qint64> list;
        list.reserve(size());
        forEach([&list](const MessageEntity& message) { list.append(message.id); });
        return list;
    }

    bool operator==(const MessageList& other) const { return toList() == other.toList(); }

private:
    void overwrite(qsizetype slot, const MessageEntity& message) {
        const qint64 before = m_slots.at(slot)->recipientKey;
        m_slots[slot] = message;
        if (before == message.recipientKey) return;
        // Moved to another chat: it joins that chat's walk at its place in the list.
        forget(before, message.id);
        QList<qint64>& ids = m_byRecipient[message.recipientKey];
        qsizetype at = ids.size();
        while (at > 0 && m_index.value(ids.at(at - 1)) > slot) --at;
        ids.insert(at, message.id);
    }
    void forget(qint64 recipientKey, qint64 id) {
        const auto ids = m_byRecipient.find(recipientKey);
        if (ids == m_byRecipient.end()) return;
        ids->removeOne(id);
        if (ids->isEmpty()) m_byRecipient.erase(ids);
    }

    void compact() {
        QList<std::optional<MessageEntity>> kept;
        kept.reserve(m_index.size());
        for (auto& slot : m_slots) {
            if (!slot) continue;
            m_index[slot->id] = kept.size();
            kept.append(std::move(slot));
        }
        m_slots = std::move(kept);
    }

    QList<std::optional<MessageEntity>> m_slots;
    QHash<qint64, qsizetype> m_index;
    // Each recipient's ids in list order; compaction keeps that order.
    QHash<qint64, QList<qint64>> m_byRecipient;
};
