#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include "domain/users/entities/dm_user_entity.h"

namespace ChannelFormProblems {
Q_NAMESPACE
// What is wrong with a name or a description; the view words it with the limit.
enum class TextProblem { none, empty, tooLong };
Q_ENUM_NS(TextProblem)
}  // namespace ChannelFormProblems

using ChannelFormProblems::TextProblem;

// Lengths of the trimmed text in UTF-16 code units. A name must not be empty; a description
// may be.
TextProblem nameProblem(const QString& text, qint64 maxLength);
TextProblem descriptionProblem(const QString& text, qint64 maxLength);

// The users picked in a creation dialog: ids in the order they were picked, so a user hidden
// by the search stays picked.
class MemberSelection {
public:
    bool contains(qint64 userId) const { return m_ids.contains(userId); }
    // A tap: out when in, in when out.
    void toggle(qint64 userId);
    // A check box's new value.
    void set(qint64 userId, bool selected);
    const QList<qint64>& ids() const { return m_ids; }
    bool isEmpty() const { return m_ids.isEmpty(); }

    // The picked ids, then the own id (-1 while the own user is unknown) unless already there.
    QList<qint64> withOwnId(qint64 ownId) const;
    // The rows of a user list: active users but the signed-in one, the picked first, each
    // group in the directory's order.
    QList<DmUserEntity> rows(const QList<DmUserEntity>& filteredUsers, qint64 ownId) const;

private:
    QList<qint64> m_ids;
};
