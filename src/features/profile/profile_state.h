#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <QtQml/qqmlregistration.h>
#include <optional>

#include "core/enums/presence_status.h"
#include "domain/users/entities/user_entity.h"
#include "features/profile/status_editor.h"

// What was last reported of the user's presence to one organization.
struct PresenceBookkeeping {
    // Sent with the next report; replaced by the server's answer.
    qint64 presenceLastUpdateId = -1;
    // The status last recorded as reported (also when the report failed: the periodic report
    // repeats it while the user is active).
    PresenceStatus lastPresenceStatus = PresenceStatus::idle;
};

// The signed-in user of the selected organization. No value equality: every publish notifies.
struct ProfileState {
    Q_GADGET
    QML_VALUE_TYPE(profileState)
    Q_PROPERTY(bool hasUser READ hasUser)
    Q_PROPERTY(qint64 userId READ userId)
    Q_PROPERTY(QString fullName READ fullName)
    Q_PROPERTY(QString email READ email)
    Q_PROPERTY(QString avatarUrl READ avatarUrl)
    Q_PROPERTY(QString timezone READ timezone)
    Q_PROPERTY(QString position READ position)
    Q_PROPERTY(QString manager READ manager)
    Q_PROPERTY(int role READ role)
    Q_PROPERTY(QString statusText READ statusText)
    Q_PROPERTY(QString statusEmojiName READ statusEmojiName)
    Q_PROPERTY(QString statusEmojiCode READ statusEmojiCode)
    // The status emoji as a character; "" without one.
    Q_PROPERTY(QString statusEmoji READ statusEmoji)

public:
    std::optional<UserEntity> user;
    // The organization `user` was loaded for.
    std::optional<qint64> organizationId;
    // Presence bookkeeping per organization id, changed in place and never published (ids of one
    // server mean nothing to another).
    QHash<qint64, PresenceBookkeeping> presence;

    // The same state with another user (and the organization it belongs to).
    ProfileState copyWith(std::optional<UserEntity> newUser,
                          std::optional<qint64> newOrganizationId) const {
        ProfileState next = *this;
        next.user = std::move(newUser);
        next.organizationId = newOrganizationId;
        return next;
    }

    bool hasUser() const { return user.has_value(); }
    qint64 userId() const { return user ? user->userId : 0; }
    QString fullName() const { return user ? user->fullName : QString(); }
    QString email() const { return user ? user->email : QString(); }
    QString avatarUrl() const { return user ? user->avatarUrl.value_or(QString()) : QString(); }
    QString timezone() const { return user ? user->timezone : QString(); }
    QString position() const { return user ? user->position : QString(); }
    QString manager() const { return user ? user->manager : QString(); }
    int role() const { return static_cast<int>(user ? user->role : UserRole::guest); }
    // The status parts, "" when absent; the text trimmed.
    QString statusText() const { return statusPart(&UserStatusEntity::statusText).trimmed(); }
    QString statusEmojiName() const { return statusPart(&UserStatusEntity::emojiName).trimmed(); }
    QString statusEmojiCode() const { return statusPart(&UserStatusEntity::emojiCode).trimmed(); }
    QString statusEmoji() const { return emojiFromCode(statusEmojiCode()); }

private:
    QString statusPart(std::optional<QString> UserStatusEntity::*part) const {
        if (!user || !user->status) return {};
        return ((*user->status).*part).value_or(QString());
    }
};
