import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Chat

// A refused upload: the file's name over the server's reason in a red bar that goes by itself;
// the error is cleared once the bar has gone, so the next refusal shows again.
Item {
    id: notice

    required property ChatCubitMixin conversation
    readonly property string error: notice.conversation.uploadFileError
    readonly property string fileName: notice.conversation.uploadFileErrorName
    readonly property bool shown: hideTimer.running

    onErrorChanged: notice.react()
    onFileNameChanged: notice.react()

    function react() {
        if (notice.error !== "" && notice.fileName !== "")
            hideTimer.restart();
    }

    Timer {
        id: hideTimer

        interval: 4000
        onTriggered: notice.conversation.clearUploadFileError()
    }

    Rectangle {
        objectName: "uploadErrorNotice"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        height: column.implicitHeight + 28
        radius: 4
        color: Theme.errorSnackBar
        visible: hideTimer.running

        Column {
            id: column

            anchors.fill: parent
            anchors.margins: 14
            spacing: 8

            Label {
                width: parent.width
                text: notice.fileName
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                color: Theme.white
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }

            Label {
                width: parent.width
                text: notice.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.white
                font: Theme.textTheme.bodyMedium
            }
        }
    }
}
