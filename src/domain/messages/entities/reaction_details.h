#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "domain/messages/entities/reaction_entity.h"

// The reactions of one emoji on a message. No value equality: it is built and grown only by
// AggregatedReactions.
struct ReactionDetails {
    qint64 count = 0;
    QString name;
    QString code;
    QList<qint64> userIds;
};

// Reactions grouped by emoji name, iterated in the order each name first appeared.
class AggregatedReactions {
public:
    // The first reaction of a name creates its entry (and fixes its code); later ones add a
    // count and their user.
    void add(const ReactionEntity& reaction);

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool contains(const QString& name) const { return m_index.contains(name); }
    // nullptr when no reaction has that name.
    const ReactionDetails* find(const QString& name) const;
    QStringList names() const;

    QList<ReactionDetails>::const_iterator begin() const { return m_entries.cbegin(); }
    QList<ReactionDetails>::const_iterator end() const { return m_entries.cend(); }

private:
    QList<ReactionDetails> m_entries;
    QHash<QString, qsizetype> m_index;
};
