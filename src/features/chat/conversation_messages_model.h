#pragma once

#include <QAbstractListModel>
#include <QList>

#include <QtQml/qqmlregistration.h>
#include <utility>

#include "domain/messages/entities/message_entity.h"

// The loaded messages of the open conversation as rows for QML, newest first (row 0), over the
// list its state holder keeps oldest first and in id order. Every edit of that list goes
// through here and reaches the view as it is: a new message one row insert, a page one block of
// rows, a change one dataChanged naming the roles it touched, a deletion one row removal. The
// list is found by id with a binary search; it is never reset or copied whole.
class ConversationMessagesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,  // double: ids exceed 32 bits
        SenderIdRole,
        SenderFullNameRole,
        AvatarUrlRole,
        ContentRole,
        TimestampRole,  // seconds since the epoch, double
        IsMeMessageRole,
        IsChannelMessageRole,
        StreamIdRole,  // -1 for a direct message
        SubjectRole,
        FlagsRole,
        IsUnreadRole,
        IsStarredRole,
        ReactionsRole,  // [{emojiName, emojiCode, count, userIds}] in order of first use
    };

    // `messages` is the state holder's list; it outlives the model.
    explicit ConversationMessagesModel(QList<MessageEntity>& messages, QObject* parent = nullptr);

    int count() const { return int(m_messages.size()); }
    // Oldest first.
    const QList<MessageEntity>& messages() const { return m_messages; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The place of the message in the oldest-first list, or -1.
    qsizetype indexOf(qint64 id) const;
    const MessageEntity* find(qint64 id) const;
    // Row of the message in the model, or -1.
    Q_INVOKABLE int rowOf(double id) const;

    // Empties the list, as one removal.
    void clear();
    // Puts the messages in by id. A message whose id is held replaces the held copy only with
    // `replaceHeld`. Runs that fall between the same two held messages go in as one block.
    // Returns how many rows were added.
    qsizetype merge(QList<MessageEntity> messages, bool replaceHeld);
    // One message in its place by id; false when its id is held (the held copy stays).
    bool insert(const MessageEntity& message);
    bool remove(qint64 id);
    // Changes the held message in place and tells the view the given roles changed; false when
    // the id is not held. `change` must keep the id.
    template <typename F>
    bool change(qint64 id, F&& change, const QList<int>& roles) {
        const qsizetype at = indexOf(id);
        if (at < 0) return false;
        if (!std::forward<F>(change)(m_messages[at])) return true;
        const QModelIndex row = index(rowAt(at));
        Q_EMIT dataChanged(row, row, roles);
        return true;
    }

Q_SIGNALS:
    void countChanged();

private:
    int rowAt(qsizetype at) const { return int(m_messages.size() - 1 - at); }
    qsizetype lowerBound(qint64 id) const;

    QList<MessageEntity>& m_messages;
};
