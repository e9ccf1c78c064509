import QtQuick
import QtQuick.Controls
import Corvalund

// The conversation's header while messages are selected: how many, and Cancel, which ends
// selection mode and empties the list.
CorvalundAppBar {
    id: bar

    required property int selectedCount

    signal cancelled

    objectName: "messagesSelectAppBar"

    Label {
        objectName: "selectedTitle"
        anchors.verticalCenter: parent.verticalCenter
        width: bar.width - cancel.width - 48
        text: Texts.selectedCount(bar.selectedCount)
        textFormat: Text.PlainText
        color: Theme.textColors.main
        elide: Text.ElideRight
        font: Theme.textTheme.titleMedium
    }

    AppTextButton {
        id: cancel

        objectName: "selectCancel"
        anchors.verticalCenter: parent.verticalCenter
        iconName: "close"
        text: Texts.general.cancel
        onClicked: bar.cancelled()
    }
}
