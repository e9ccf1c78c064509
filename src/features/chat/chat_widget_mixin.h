#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "domain/messages/entities/message_entity.h"
#include "services/paste/paste_capture_service.h"

class ChatCubitMixin;
class MessagesCubit;
class MessagesSelectCubit;
class PasteCaptureService;

// A quote of a message for the composer: who wrote it, then the quoted text (the whole
// content when none is given) in a quote fence. The fence has one backtick more than the
// longest run of backticks inside, so a fence in the quoted text cannot end the quote early.
QString generateMessageQuote(const MessageEntity& message, const std::optional<QString>& quote);

// What a conversation screen does with a message's Reply and Edit: fetches the message's
// Markdown and hands the composer a quote, a forward list or the text to edit; and the
// composer's paste. The screen owns one, over its conversation's state holder.
class ChatWidgetMixin : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made for a view by the app scope")
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY editingChanged)
    Q_PROPERTY(double editingMessageId READ editingMessageId NOTIFY editingChanged)
    // The message being edited, as the edit banner shows it.
    Q_PROPERTY(QString editingText READ editingText NOTIFY editingChanged)

public:
    ChatWidgetMixin(ChatCubitMixin* conversation, std::shared_ptr<MessagesCubit> messages,
                    std::shared_ptr<MessagesSelectCubit> select,
                    std::shared_ptr<PasteCaptureService> pasteCapture = nullptr,
                    QObject* parent = nullptr);

    bool isEditing() const { return m_editingMessage.has_value(); }
    double editingMessageId() const { return m_editingMessage ? double(m_editingMessage->id) : -1; }
    const std::optional<MessageEntity>& editingMessage() const { return m_editingMessage; }
    QString editingText() const;

    // A reply: with a quote the quoted block goes to the composer; without one the message
    // becomes the forward list that the next message quotes.
    QCoro::Task<> onTapQuote(qint64 messageId, std::optional<QString> quote);
    // Leaves selection mode; the messages, as Markdown, become the forward list.
    QCoro::Task<> replyMultiMessages(QList<qint64> messageIds);
    // Fetches the message's Markdown and starts editing it.
    QCoro::Task<> onTapEditMessage(qint64 messageId);
    Q_INVOKABLE void onCancelEdit();

    Q_INVOKABLE void reply(double messageId, const QString& quote);
    Q_INVOKABLE void replySelected();
    Q_INVOKABLE void edit(double messageId);
    // A tap on a message in selection mode: it joins the selection or leaves it.
    Q_INVOKABLE void toggleSelection(double messageId);

    // Whether the conversation can take a message now: it has loaded and no other message is
    // on its way. When it cannot, the page's snackbar says why, and the composer keeps what it
    // holds: it asks before it empties.
    Q_INVOKABLE bool readyToSend();
    // The composer's send: the forward list's quotes, then the text, with the finished uploads.
    // The forward list empties once the message is sent. A message that did not leave, for
    // whatever reason, keeps the forward list and gives the text back through sendFailed; the
    // page's snackbar says why.
    QCoro::Task<> submitMessage(QString text);
    Q_INVOKABLE void submit(const QString& text);
    // Saves the edited message; edit mode ends once the server has it.
    QCoro::Task<> submitEditMessage(QString text);
    Q_INVOKABLE void submitEdit(const QString& text);
    // Up in an empty composer: the edit of the user's newest loaded message, when there is one.
    Q_INVOKABLE bool editLastOwnMessage(double myUserId);
    // The composer's keyboard paste: the clipboard's picture or files become uploads of the
    // conversation, its text comes back through pasteText. A failure leaves everything as it was.
    QCoro::Task<> onPaste();
    Q_INVOKABLE void paste();
    // What a capture gave: text to the composer, files to the uploads.
    void handleCaptured(const PasteCapture& captured);

Q_SIGNALS:
    // The composer inserts the block at its end and takes the focus.
    void quoteReady(const QString& block);
    // The composer shows the text to edit.
    void editStarted(const QString& text);
    void editingChanged();
    // A saved edit: the composer empties.
    void editFinished();
    // A send failed; the composer gets the text back.
    void sendFailed(const QString& text, const QString& error);
    // Pasted text: the composer puts it in place of its selection, the caret after it.
    void pasteText(const QString& text);

private:
    void setPending(bool pending);

    QPointer<ChatCubitMixin> m_conversation;
    std::shared_ptr<MessagesCubit> m_messages;
    std::shared_ptr<MessagesSelectCubit> m_select;
    std::shared_ptr<PasteCaptureService> m_pasteCapture;
    std::optional<MessageEntity> m_editingMessage;
};
