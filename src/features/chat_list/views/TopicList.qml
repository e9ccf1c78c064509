pragma ComponentBehavior: Bound

import QtQuick
import Corvalund
import Corvalund.ChatList

// The narrow windows' topic panel of the selected channel: as wide as the window less 70 and
// as high as the window, its topics newest first (four placeholders until they arrive) under
// a skeleton while loading. A swipe from left to right dismisses it.
Rectangle {
    id: panel

    // The chat list's model: the topics follow its state holder, the rows ask it for their work.
    required property ChatListModel chats
    property bool loading: false
    // The selected chat's id and channel, -1 without a chat.
    property double chatId: -1
    property double channelId: -1
    property string chatColor: ""
    property real bottomInset: 0

    signal dismissed

    objectName: "topics_list"
    width: Window.width - 70
    height: Window.height
    color: Theme.colorScheme.background

    TopicListModel {
        id: topicModel

        cubit: panel.chats?.messenger ?? null
        chatId: panel.chatId
        distinctPlaceholders: false
    }

    Item {
        id: sliding

        width: panel.width
        height: panel.height
        opacity: panel.loading ? 0.5 : 1

        ListView {
            objectName: "topicPanelList"
            anchors.fill: parent
            visible: panel.chatId >= 0
            clip: true
            model: topicModel
            bottomMargin: panel.bottomInset
            boundsBehavior: Flickable.StopAtBounds

            delegate: MobileTopicItem {
                width: ListView.view.width
                chats: panel.chats
                chatId: panel.chatId
                channelId: panel.channelId
                chatColor: panel.chatColor
            }
        }

        DragHandler {
            id: swipe

            target: sliding
            yAxis.enabled: false
            xAxis.minimum: 0
            onActiveChanged: {
                if (swipe.active)
                    return;
                if (sliding.x > panel.width / 3)
                    panel.dismissed();
                sliding.x = 0;
            }
        }
    }
}
