/*
 * Exposes a list of users as flat, read-only rows. setReaders() replaces the whole list and tells
 * attached views through a remove followed by an insert.
 */
#include "features/messages/message_readers_model.h"

int MessageReadersModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_readers.size());
}

QVariant MessageReadersModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // checkIndex() has already confirmed that the row is within the list, which at() requires.
    const UserEntity& user = m_readers.at(index.row());
    switch (role) {
        case UserIdRole:
            // QML numbers are doubles: exact for every id of 53 bits.
            return double(user.userId);
        case FullNameRole:
            return user.fullName;
        case EmailRole:
            return user.email;
        case AvatarUrlRole:
            return user.avatarUrl.value_or(QString());
        default:
            return {};
    }
}

QHash<int, QByteArray> MessageReadersModel::roleNames() const {
    return {{UserIdRole, "userId"},
            {FullNameRole, "fullName"},
            {EmailRole, "email"},
            {AvatarUrlRole, "avatarUrl"}};
}

void MessageReadersModel::setReaders(const QList<UserEntity>& readers) {
    // Going from empty to empty sends no signals.
    if (m_readers.isEmpty() && readers.isEmpty()) return;
    if (!m_readers.isEmpty()) {
        // The last row is inclusive, so three readers are removed as 0..2. An empty list would
        // give 0..-1, which is not a valid range, hence the checks around both steps.
        beginRemoveRows({}, 0, int(m_readers.size()) - 1);
        m_readers.clear();
        endRemoveRows();
    }
    if (!readers.isEmpty()) {
        beginInsertRows({}, 0, int(readers.size()) - 1);
        m_readers = readers;
        endInsertRows();
    }
    Q_EMIT countChanged();
}
