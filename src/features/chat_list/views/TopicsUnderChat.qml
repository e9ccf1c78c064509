pragma ComponentBehavior: Bound

import QtQuick
import Corvalund
import Corvalund.ChatList

// The topics under an expanded channel row, newest first: the first ten with "Show More", or
// all with "Show less" (no button up to ten); four placeholder rows under a skeleton while
// the topics are not loaded. It scrolls with the chat list.
Column {
    id: topics

    // The chat list's model of the row: the topics follow its state holder.
    required property ChatListModel chats
    required property double chatId
    required property double channelId
    required property bool isMuted
    required property string backgroundColor
    required property bool allTopicsShown

    signal allTopicsShownToggled(bool shown)

    objectName: "topicsUnderChat"
    bottomPadding: 4

    TopicListModel {
        id: topicModel

        cubit: topics.chats?.messenger ?? null
        chatId: topics.chatId
        limit: topics.allTopicsShown ? -1 : 10
    }

    Repeater {
        model: topicModel

        TopicItem {
            width: topics.width
            chats: topics.chats
            chatId: topics.chatId
            channelId: topics.channelId
            chatMuted: topics.isMuted
            chatColor: topics.backgroundColor
        }
    }

    AppTextButton {
        objectName: "showMoreTopics"
        visible: topicModel.total > 10
        width: topics.width
        text: topics.allTopicsShown ? Texts.showLess : Texts.showMore
        onClicked: topics.allTopicsShownToggled(!topics.allTopicsShown)
    }
}
