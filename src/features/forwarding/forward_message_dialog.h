#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include "features/chat_list/chat_list_model.h"
#include "features/chat_list/open_chat_mixin.h"
#include "features/forwarding/forward_message_cubit.h"
#include "features/messages/messages_select_cubit.h"

// The forwarding dialog's own state over its ForwardMessageCubit: the folder tab, the search,
// the chats on offer as a list model and the choice of a chat or a topic, which fetches the
// messages, makes them the forward list and opens that conversation.
class ForwardMessageDialog : public QObject, public OpenChatMixin {
    Q_OBJECT
    QML_NAMED_ELEMENT(ForwardMessageDialogState)
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(ChatListModel* chats READ chats CONSTANT)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QStringList tabs READ tabs NOTIFY changed)
    Q_PROPERTY(int tabIndex READ tabIndex NOTIFY changed)
    Q_PROPERTY(bool forwarding READ forwarding NOTIFY changed)
    Q_PROPERTY(qreal windowWidth MEMBER m_windowWidth)

public:
    ForwardMessageDialog(MessengerCubit* messenger, Router* router,
                         std::shared_ptr<MessagesCubit> messages,
                         std::shared_ptr<MessagesSelectCubit> messagesSelect,
                         QObject* parent = nullptr);

    ChatListModel* chats() const { return m_chats; }
    bool loaded() const { return m_cubit.state().isSuccess; }
    QString title() const;
    QStringList tabs() const;
    int tabIndex() const { return m_tabIndex; }
    bool forwarding() const { return m_forwarding; }

    // The dialog opens: the selection of the moment, or else the one message (-1: none), is
    // what a chat row forwards; the first list is shown with an empty query.
    Q_INVOKABLE void start(qint64 messageId = -1);
    Q_INVOKABLE void setQuery(const QString& text);
    Q_INVOKABLE void chooseTab(int index);
    // A channel row's arrow: its topics are asked for when it opens without any.
    Q_INVOKABLE void toggleExpanded(qint64 chatId);
    // The topics of a shown chat as rows, in the chat's order; empty while not loaded.
    Q_INVOKABLE QVariantList topicsOf(qint64 chatId) const;
    // Until a chat's topics are loaded, placeholders stand in for them.
    Q_INVOKABLE bool topicsLoaded(qint64 chatId) const;
    Q_INVOKABLE void chooseChat(qint64 chatId);
    Q_INVOKABLE void chooseTopic(qint64 chatId, const QString& topicName);

    QCoro::Task<> forwardToChat(qint64 chatId);
    QCoro::Task<> forwardToTopic(qint64 chatId, QString topicName);

Q_SIGNALS:
    void changed();
    // The dialog is to close.
    void closeRequested();
    // A fetch failed; the text goes to the error snackbar.
    void failed(const QString& text);

private:
    void refilter();
    void onMessengerState();
    const ChatEntity* shownChat(qint64 chatId) const;
    // Fetches the messages and stores them as the forward list; false when that failed.
    QCoro::Task<bool> store(QList<qint64> selectedIds, std::optional<qint64> messageId,
                            std::optional<qint64> organizationId);

    ForwardMessageCubit m_cubit;
    std::shared_ptr<MessagesSelectCubit> m_select;
    ChatListModel* m_chats;
    qreal m_windowWidth = 1280;
    int m_tabIndex = 0;
    QString m_query;
    bool m_started = false;
    bool m_forwarding = false;
    // The selection a chat row forwards, fixed when the dialog opened.
    QList<qint64> m_openedIds;
    std::optional<qint64> m_openedOrganizationId;
    int m_selectedCount = 0;
    // The message whose menu opened the dialog, of the organization shown then.
    std::optional<qint64> m_messageId;
    std::optional<qint64> m_messageOrganizationId;
};
