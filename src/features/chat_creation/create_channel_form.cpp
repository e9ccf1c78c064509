/*
 * Holds the rules of the creation dialogs on plain values: text checks, and a pick list whose ids
 * stay unique because every addition goes through set.
 */
#include "features/chat_creation/create_channel_form.h"

namespace {
TextProblem lengthProblem(const QString& text, qint64 maxLength) {
    // A text of exactly maxLength units still passes.
    return text.trimmed().size() > maxLength ? TextProblem::tooLong : TextProblem::none;
}
}  // namespace

TextProblem nameProblem(const QString& text, qint64 maxLength) {
    // Blanks alone count as empty, whatever the limit.
    if (text.trimmed().isEmpty()) return TextProblem::empty;
    return lengthProblem(text, maxLength);
}

TextProblem descriptionProblem(const QString& text, qint64 maxLength) {
    return lengthProblem(text, maxLength);
}

void MemberSelection::toggle(qint64 userId) {
    set(userId, !contains(userId));
}

void MemberSelection::set(qint64 userId, bool selected) {
    // Picking a picked id again must not move or double it.
    if (selected && !contains(userId))
        m_ids.append(userId);
    else if (!selected)
        m_ids.removeAll(userId);
}

QList<qint64> MemberSelection::withOwnId(qint64 ownId) const {
    QList<qint64> ids = m_ids;
    if (!ids.contains(ownId)) ids.append(ownId);
    return ids;
}

QList<DmUserEntity> MemberSelection::rows(const QList<DmUserEntity>& filteredUsers,
                                          qint64 ownId) const {
    QList<DmUserEntity> picked;
    QList<DmUserEntity> others;
    for (const DmUserEntity& user : filteredUsers) {
        if (!user.isActive || user.userId == ownId) continue;
        (contains(user.userId) ? picked : others).append(user);
    }
    // Users 1, 2, 3 with 3 picked come out as 3, 1, 2.
    return picked + others;
}
