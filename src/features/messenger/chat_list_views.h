#pragma once

#include <QColor>
#include <QFont>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <QCoroTask>

class MessengerCubit;
class MuteCubit;

// What the chat, topic and pin-order rows ask of C++: the badge text, and the state holders'
// asynchronous operations started from a row. An operation given a `guard` (the row or menu
// asking) and a `then` function calls it when the work is over, failed or not, as long as the
// guard still exists; failures otherwise go to the developer log, never to the event loop.
// One per process (the QML singleton ChatListViews).
class ChatListViews : public QObject {
    Q_OBJECT

public:
    static ChatListViews* instance();

    // "" below 1 (no badge), the count up to 999, "999+" from 1000 on.
    Q_INVOKABLE QString badgeText(int count) const;

    // A topic row's bar: the channel's colour ("#aarrggbb"), else the topics' orange.
    Q_INVOKABLE QColor topicBarColor(const QString& chatColor) const;

    // The topic menu's width: the label on one line in the font, plus 56, kept between 44 and
    // the window's width less 16.
    Q_INVOKABLE qreal topicMenuWidth(const QString& label, const QFont& font,
                                     qreal windowWidth) const;

    // Selects the chat with that topic (the right-hand pane shows it).
    Q_INVOKABLE void selectTopic(MessengerCubit* messenger, qint64 chatId,
                                 const QString& topicName);
    // Selects the channel's chat and loads its topics (narrow windows), not awaited.
    Q_INVOKABLE void loadTopics(MessengerCubit* messenger, qint64 channelId);
    // Loads the channel's topics; `then` runs after them (the expanding row then selects).
    Q_INVOKABLE void getChannelTopics(MessengerCubit* messenger, qint64 channelId,
                                      QObject* guard = nullptr, const QJSValue& then = {});
    Q_INVOKABLE void togglePin(MessengerCubit* messenger, qint64 chatId, bool pinned,
                               QObject* guard = nullptr, const QJSValue& then = {});
    // Marks read every unread message of the chat, or of its topic when a name is given.
    Q_INVOKABLE void readAllMessages(MessengerCubit* messenger, qint64 chatId,
                                     const QVariant& topicName = {});
    // A refusal of the server shows in the error snackbar.
    Q_INVOKABLE void setChannelMuted(MuteCubit* mute, MessengerCubit* messenger, qint64 chatId,
                                     bool muted);
    // A refusal shows in the error snackbar while the guard exists; `then` runs afterwards.
    Q_INVOKABLE void setTopicMuted(MuteCubit* mute, qint64 channelId, const QString& topicName,
                                   bool muted, QObject* guard = nullptr, const QJSValue& then = {});
    // Sends a new pin order (maps of uuid and orderIndex, as the pin-order list reports it).
    Q_INVOKABLE void savePinnedChatOrder(MessengerCubit* messenger, const QString& folderUuid,
                                         const QVariantList& updates, QObject* guard = nullptr,
                                         const QJSValue& then = {});

private:
    // Runs the task to its end, then `then` while the guard lives; a failure is logged.
    void run(QCoro::Task<> task, const char* where, QObject* guard, const QJSValue& then);
};
