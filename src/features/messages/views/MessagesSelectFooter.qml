import QtQuick
import QtQuick.Layouts
import Corvalund

// In place of the composer while messages are selected: Forward and Reply for the selected
// messages (both off while none is), and on wide windows Cancel at the far end.
Item {
    id: footer

    required property int selectedCount
    property bool wide: true

    signal forward
    signal reply
    signal cancelled

    objectName: "messagesSelectFooter"
    implicitHeight: row.implicitHeight + 1 + 8 + 40

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.dividerColor
    }

    RowLayout {
        id: row

        x: 12
        y: 9
        width: footer.width - 24
        spacing: 12

        AppElevatedButton {
            objectName: "selectForward"
            enabled: footer.selectedCount > 0
            text: Texts.contextMenu.forwardCount(footer.selectedCount)
            onClicked: footer.forward()
        }

        AppElevatedButton {
            objectName: "selectReply"
            enabled: footer.selectedCount > 0
            text: Texts.contextMenu.replyCount(footer.selectedCount)
            onClicked: footer.reply()
        }

        Item {
            Layout.fillWidth: true
        }

        AppOutlinedButton {
            objectName: "selectFooterCancel"
            visible: footer.wide
            text: Texts.general.cancel
            onClicked: footer.cancelled()
        }
    }
}
