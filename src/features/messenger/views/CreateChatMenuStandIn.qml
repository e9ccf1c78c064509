import QtQuick
import QtQuick.Controls
import Corvalund

// The create-chat menu's entries, 260 wide with 8 above and below; each closes the menu.
Column {
    id: menu

    signal done

    width: 260
    topPadding: 8
    bottomPadding: 8

    Repeater {
        model: [Texts.messengerView.createChatMenu.startChat, Texts.messengerView.createChatMenu.createGroupChat, Texts.messengerView.createChatMenu.createChannel]

        ItemDelegate {
            required property string modelData

            width: menu.width
            text: modelData
            font: Theme.textTheme.bodyMedium
            onClicked: menu.done()
        }
    }
}
