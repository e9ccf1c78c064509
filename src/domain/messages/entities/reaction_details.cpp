/*
 * Groups reactions by emoji name: the list keeps the order, and the hash maps each name to its
 * position there.
 */
#include "domain/messages/entities/reaction_details.h"

void AggregatedReactions::add(const ReactionEntity& reaction) {
    const auto it = m_index.constFind(reaction.name);
    if (it == m_index.cend()) {
        // The size before the append is the new entry's index: 0 for the first name, 1 for the
        // second.
        m_index.insert(reaction.name, m_entries.size());
        m_entries.append({1, reaction.name, reaction.code, {reaction.userId}});
        return;
    }
    ReactionDetails& details = m_entries[*it];
    ++details.count;
    details.userIds.append(reaction.userId);
}

const ReactionDetails* AggregatedReactions::find(const QString& name) const {
    const auto it = m_index.constFind(name);
    return it == m_index.cend() ? nullptr : &m_entries[*it];
}

QStringList AggregatedReactions::names() const {
    QStringList out;
    out.reserve(m_entries.size());
    for (const auto& details : m_entries) out.append(details.name);
    return out;
}
