#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>

#include <QtQml/qqmlregistration.h>
#include <optional>

#include "domain/channels/entities/topic_entity.h"

class MessengerCubit;
struct MessengerState;

// The topics of one channel chat of the chat list, newest (highest maxId) first, for the
// topic rows under an expanded channel and the topic panel. While the chat's topics are not
// loaded it holds four placeholder topics. A new state changes the rows whose topic changed;
// only a new order of topics rebuilds the list.
class TopicListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MessengerCubit* cubit READ cubit WRITE setCubit NOTIFY cubitChanged)
    Q_PROPERTY(qint64 chatId READ chatId WRITE setChatId NOTIFY chatIdChanged)
    // How many topics to show; -1 for all.
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)
    // Placeholders numbered 0 to 3 (true) or all numbered 0.
    Q_PROPERTY(bool distinctPlaceholders READ distinctPlaceholders WRITE setDistinctPlaceholders
                   NOTIFY limitChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY countChanged)
    // The number of topics of the chat, whatever the limit.
    Q_PROPERTY(int total READ total NOTIFY countChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        TopicNameRole = Qt::UserRole + 1,
        MaxIdRole,
        LastMessageSenderNameRole,
        LastMessagePreviewRole,
        UnreadCountRole,
        IsMutedRole,               // the topic's own policy is muted
        FirstUnreadMessageIdRole,  // the oldest unread message; -1 when nothing is unread
        SelectedRole,              // the chat and this topic are the state's selection
        PlaceholderRole,
    };

    explicit TopicListModel(QObject* parent = nullptr);

    MessengerCubit* cubit() const;
    void setCubit(MessengerCubit* cubit);
    qint64 chatId() const { return m_chatId; }
    void setChatId(qint64 chatId);
    int limit() const { return m_limit; }
    void setLimit(int limit);
    bool distinctPlaceholders() const { return m_distinctPlaceholders; }
    void setDistinctPlaceholders(bool distinct);
    bool loaded() const { return m_loaded; }
    int total() const { return m_total; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The topics sorted as the rows show them: highest maxId first.
    static QList<TopicEntity> sortedTopics(const QList<TopicEntity>& topics);

Q_SIGNALS:
    void cubitChanged();
    void chatIdChanged();
    void limitChanged();
    void countChanged();

private:
    struct Row {
        TopicEntity topic;
        bool selected = false;
        bool placeholder = false;
    };
    void onStateChanged(const MessengerState& state);
    void refresh();
    void apply(QList<Row> rows);

    QPointer<MessengerCubit> m_cubit;
    QMetaObject::Connection m_connection;
    qint64 m_chatId = -1;
    int m_limit = -1;
    bool m_distinctPlaceholders = true;
    bool m_loaded = false;
    int m_total = 0;
    QList<Row> m_rows;
};
