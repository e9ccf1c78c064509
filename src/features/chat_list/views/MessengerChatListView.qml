import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.ChatList
import Corvalund.Messenger

// The plain list of chat rows over the chat list's model: rows are recycled, a live change
// repaints its row only. Scrolling by the user collapses or shows the search row.
ListView {
    id: list

    required property MessengerViewState viewState
    property real lastContentY: 0

    objectName: "chatList"
    model: list.viewState.chats
    clip: true
    reuseItems: true
    boundsBehavior: Flickable.StopAtBounds
    displayMarginBeginning: height / 4
    displayMarginEnd: height / 4
    topMargin: 4
    bottomMargin: 4
    ScrollBar.vertical: null
    onContentYChanged: {
        if (list.moving)
            list.viewState.onUserScroll(list.contentY - list.lastContentY);
        list.lastContentY = list.contentY;
    }

    delegate: ChatItem {
        width: ListView.view.width - 8
        x: 4
        wide: list.viewState.wide
        rowMarks: list.viewState.chats
        selectedChatId: list.viewState.selectedChatId
        topicPanelOpen: list.viewState.topicPanelOpen
        onTapped: tappedChatId => list.viewState.tapChatById(tappedChatId)
    }
}
