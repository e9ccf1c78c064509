#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <QCoroTask>

#include <memory>

#include "domain/messages/entities/message_entity.h"
#include "features/chat_list/open_chat_mixin.h"

class MessagesCubit;
class MessagesSelectCubit;

// The actions of one message's menu, over a copy of the message taken when the menu opened:
// the row it came from may be gone by the time an action runs. Failures the user should hear
// of come back as `failed`.
class MessageActions : public QObject, public OpenChatMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a view by the app scope")
    Q_PROPERTY(double messageId READ messageId CONSTANT)
    Q_PROPERTY(bool isStarred READ isStarred CONSTANT)
    Q_PROPERTY(bool isMyMessage READ isMyMessage CONSTANT)
    // The quick reactions of the menu's first row: {name, code}, the name without colons.
    Q_PROPERTY(QVariantList quickReactions READ quickReactions CONSTANT)

public:
    struct Dependencies {
        std::shared_ptr<MessagesCubit> messages;
        std::shared_ptr<MessagesSelectCubit> select;
        MessengerCubit* messenger = nullptr;
        Router* router = nullptr;
    };

    MessageActions(MessageEntity message, Dependencies dependencies, QObject* parent = nullptr);

    double messageId() const { return double(m_message.id); }
    bool isStarred() const;
    // Sent by the signed-in user of the chat list.
    bool isMyMessage() const;
    const MessageEntity& message() const { return m_message; }
    static QVariantList quickReactions();

    Q_INVOKABLE void react(const QString& emojiName);
    Q_INVOKABLE void toggleStar();
    // The selected text when it is not blank, else the message's Markdown source, fetched.
    Q_INVOKABLE void copy(const QString& selectedText);
    Q_INVOKABLE void deleteMessage();
    // Selection mode with this message alone.
    Q_INVOKABLE void select();
    Q_INVOKABLE void openInChat(double windowWidth);

    QCoro::Task<> addReaction(QString emojiName);
    QCoro::Task<> remove();
    QCoro::Task<> copyText(QString selectedText);

Q_SIGNALS:
    // An HTTP failure of a reaction or a deletion, as the error snackbar (which shows it, also
    // after the menu is gone) says it.
    void failed(const QString& text);
    // The clipboard holds the text.
    void copied();

private:
    static void reportHttpFailure(QPointer<MessageActions> self, std::exception_ptr error);

    MessageEntity m_message;
    Dependencies m_dependencies;
};
