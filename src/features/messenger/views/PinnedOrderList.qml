import QtQuick
import QtQuick.Controls
import Corvalund

// The pinned chats of the folder being reordered, in the list's order.
ListView {
    id: list

    required property MessengerViewState viewState

    objectName: "pinnedOrderList"
    clip: true
    model: list.viewState.chats

    delegate: MessengerChatRow {
        width: ListView.view.width - 8
        x: 4
        visible: isPinned
        height: isPinned ? 64 : 0
    }
}
