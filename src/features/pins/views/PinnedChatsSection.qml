pragma ComponentBehavior: Bound

import QtQuick
import Corvalund
import Corvalund.Pins

// The chat area of the messenger view: the chat list it is given, or, while the pin order of
// the selected folder is edited, that folder's pinned chats to reorder by their handles. After
// every drop it reports each pinned row's new place (maps of uuid and orderIndex). The order of
// the last drop stays until another folder is selected.
Item {
    id: section

    property bool editing: false
    // The messenger view's chat list.
    default property alias chatList: listHolder.data

    signal orderChanged(var updates)

    // A drop of the row at `from` before the row at `to` (counted with it in place).
    function drop(from, to) {
        pinnedOrder.move(from, to);
    }

    objectName: "pinnedChatsSection"

    PinnedChatsOrderModel {
        id: pinnedOrder

        cubit: App.messengerCubit
        onOrderChanged: updates => section.orderChanged(updates)
    }

    Item {
        id: listHolder

        anchors.fill: parent
        visible: !section.editing
    }

    // Not behind a Loader: a bound delegate made inside a loaded component is refused as
    // created outside its context. Without editing the list has no model and no rows.
    ListView {
        objectName: "pinnedChatsReorderableList"
        anchors.fill: parent
        visible: section.editing
        spacing: 0
        clip: true
        model: section.editing ? pinnedOrder : null
        interactive: false

        delegate: ChatReorderItem {
            width: ListView.view.width
            onDropped: (from, to) => section.drop(from, to)
        }

        moveDisplaced: Transition {
            NumberAnimation {
                properties: "y"
                duration: 150
            }
        }
    }
}
