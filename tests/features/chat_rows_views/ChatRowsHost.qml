import QtQuick
import Corvalund
import Corvalund.ChatList

// The chat rows as the messenger view's list shows them: a list over the chat list model.
Item {
    id: host

    required property var chatModel
    property bool wide: true
    property int taps: 0

    ListView {
        objectName: "chatList"
        anchors.fill: parent
        model: host.chatModel

        delegate: ChatItem {
            width: ListView.view.width
            wide: host.wide
            rowMarks: host.chatModel
            selectedChatId: App.messengerCubit.state.selectedChatId
            onTapped: host.taps += 1
        }
    }
}
