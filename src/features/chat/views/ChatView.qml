import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Chat
import Corvalund.ChatList

// One direct, group or own conversation: its title with presence, typing and bot marks, its
// messages and the composer. Its draft fills the composer when it opens, and what is left in
// the composer is kept as its draft when it closes.
ConversationScreen {
    id: view

    // -1 for a direct conversation without messages yet.
    property double chatId: -1
    // The members as the chat list holds them, the own id included.
    property var userIds: []
    // The first unread message, and a message to jump to and highlight; -1 for none.
    property double messageId: -1
    property double focusedMessageId: -1
    // The chat list's rows, whose menu actions the header's menu offers; null on narrow pages.
    property ChatListModel chats: null
    readonly property ChatCubit chat: App.chatCubit
    // The organization the conversation belongs to: its draft goes nowhere else.
    property double organizationId: -1

    objectName: "chatView"
    conversation: view.chat
    title: view.wide ? wideTitle : narrowTitle
    onCallLinkCreated: link => view.chat.sendCallLink(link)
    onScrollToBottomRequested: view.chat.showNewestMessages()
    onScrolledToBottom: {
        if (view.chatId >= 0)
            view.chats?.readAllMessages(view.chatId);
    }
    onMenuRequested: position => ChatMenuSlot.showAt(Qt.resolvedUrl("ChatViewMenu.qml"), view, view.mapFromItem(null, position), 270, 56, {
            "chatId": view.chatId,
            "chats": view.chats
        })

    Component.onCompleted: {
        view.organizationId = App.draftsCubit.selectedOrganizationId();
        App.messagesSelectCubit.leaveSelectMode();
        view.chat.open(view.focusedMessageId >= 0 ? view.focusedMessageId : view.messageId, view.myUserId, view.userIds);
        view.setComposerText(App.draftsCubit.chatDraftText(view.userIds, view.myUserId));
        view.composer.input.focusField();
        view.highlight(view.focusedMessageId);
    }
    Component.onDestruction: App.draftsCubit.leaveChat(view.userIds, view.myUserId, view.draftText, view.organizationId)

    Component {
        id: wideTitle

        ChatTitle {
            wide: true
            header: view.chat.header
            onTapped: view.openInfoPanel()
        }
    }

    Component {
        id: narrowTitle

        ChatTitle {
            wide: false
            header: view.chat.header
            onTapped: App.router.pushNamed("chat-info", {
                    "chatId": String(view.chatId),
                    "userIds": Array.from(view.userIds, id => String(id)).join(",")
                })
        }
    }
}
