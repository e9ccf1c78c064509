import QtQuick
import Corvalund
import Corvalund.DownloadFiles

// One download of the popup: its ring or mark, its name and how far it got. A saved file opens
// on a tap, a failed download starts again.
Item {
    id: row

    required property int index
    required property string href
    required property string fileName
    required property int status
    required property real progress
    required property string sizeText
    required property string path

    readonly property bool finished: row.status === DownloadStatuses.DownloadStatus.finished
    readonly property bool failed: row.status === DownloadStatuses.DownloadStatus.failed
    readonly property color green: Theme.callGreen
    readonly property color failure: Theme.readableOn(Theme.colorScheme.error, Theme.colorScheme.surface)

    // A saved file to open, or a failed download to start again.
    signal openRequested(string path)
    signal retryRequested(string href)

    implicitHeight: Math.max(56, texts.implicitHeight + 16)
    objectName: "downloadFileRow" + row.index

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 1
        visible: row.index > 0
        color: Theme.dividerColor
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.textColors.main
        opacity: tap.pressed ? 0.08 : (hover.hovered && (row.finished || row.failed) ? 0.04 : 0)
    }

    Item {
        id: leading

        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32

        AppProgressRing {
            anchors.fill: parent
            visible: !row.finished && !row.failed
            value: row.progress
            size: 32
            strokeWidth: 3
        }

        Rectangle {
            anchors.fill: parent
            radius: 16
            visible: row.finished || row.failed
            readonly property color mark: row.failed ? row.failure : row.green
            color: Qt.rgba(mark.r, mark.g, mark.b, 0.15)

            SvgIcon {
                anchors.centerIn: parent
                name: row.failed ? "refresh" : "check"
                size: 18
                color: parent.mark
            }
        }
    }

    Column {
        id: texts

        anchors.left: leading.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            width: parent.width
            text: row.fileName
            font: Theme.textTheme.bodyMedium
            color: Theme.colorScheme.onSurface
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }

        Text {
            objectName: "downloadFileSubtitle" + row.index
            width: parent.width
            text: row.finished ? Texts.downloadFiles.ready : (row.failed ? Texts.downloadFiles.failed : row.sizeText)
            font: Theme.textTheme.bodySmall
            color: row.failed ? row.failure : Theme.textColors.muted
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }

    HoverHandler {
        id: hover

        cursorShape: row.finished || row.failed ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    TapHandler {
        id: tap

        onTapped: {
            if (row.finished)
                row.openRequested(row.path);
            else if (row.failed)
                row.retryRequested(row.href);
        }
    }
}
