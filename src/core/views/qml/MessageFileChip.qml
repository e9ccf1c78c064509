import QtQuick
import Corvalund
import Corvalund.DownloadFiles

// An attached file of a message, at the top left of the space it is given: its icon, the name
// it is saved and opened under (never the text the sender wrote around the link) and where its
// download is. A tap downloads it, opens it once saved, and starts a failed download again;
// while it downloads a tap does nothing. Every chip of the same link follows the same download.
Item {
    id: chip

    required property string href
    // The link's text, shown only when the downloads cannot name the file.
    required property string label
    required property DownloadFilesCubit downloads

    readonly property var entry: chip.downloads ? chip.downloads.state.entryOf(chip.href) : ({})
    readonly property string fileName: chip.entry.fileName || chip.label
    readonly property color green: Theme.callGreen
    readonly property color failure: Theme.readableOn(Theme.colorScheme.error, Theme.colorScheme.surface)
    readonly property bool actionable: chip.downloads !== null && !chip.entry.downloading
    // Icon, gaps and end mark beside the name.
    readonly property real fixedWidth: 10 + 22 + 8 + 8 + 20 + 10

    objectName: "messageFileChip"
    implicitWidth: box.implicitWidth
    implicitHeight: box.implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: chip.fileName

    Rectangle {
        id: box

        objectName: "messageFileChipBox"
        implicitWidth: Math.min(220, name.implicitWidth + chip.fixedWidth)
        implicitHeight: Math.max(40, name.implicitHeight + 16)
        width: Math.min(box.implicitWidth, chip.width)
        height: box.implicitHeight
        radius: 8
        color: Theme.colorScheme.surface
        border.width: 1
        border.color: Theme.dividerColor

        // The ink of a press, fainter under the pointer.
        Rectangle {
            anchors.fill: parent
            radius: box.radius
            color: Theme.textColors.main
            opacity: tap.pressed ? 0.08 : (hover.hovered && chip.actionable ? 0.04 : 0)
        }

        SvgIcon {
            objectName: "messageFileChipIcon"
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            name: "file"
            size: 22
            color: chip.entry.downloaded ? chip.green : Theme.colorScheme.primary
        }

        Text {
            id: name

            objectName: "messageFileChipLabel"
            x: 10 + 22 + 8
            anchors.verticalCenter: parent.verticalCenter
            width: box.width - chip.fixedWidth
            text: chip.fileName
            textFormat: Text.PlainText
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            maximumLineCount: 2
            elide: Text.ElideRight
            font: Theme.textTheme.labelMedium
            color: Theme.textTheme.bodyColor
        }

        Item {
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20

            AppProgressRing {
                objectName: "messageFileChipRing"
                anchors.fill: parent
                visible: chip.entry.downloading === true
                value: chip.entry.progress ?? 0
                size: 20
                strokeWidth: 2
            }

            SvgIcon {
                objectName: "messageFileChipMark"
                anchors.centerIn: parent
                visible: !chip.entry.downloading
                name: chip.entry.downloaded ? "check" : (chip.entry.failed ? "refresh" : "arrow_downward")
                size: 18
                color: chip.entry.downloaded ? chip.green : (chip.entry.failed ? chip.failure : Theme.colorScheme.primary)
            }
        }

        HoverHandler {
            id: hover

            cursorShape: chip.actionable ? Qt.PointingHandCursor : Qt.ArrowCursor
        }

        TapHandler {
            id: tap

            onTapped: {
                if (!chip.actionable)
                    return;
                if (chip.entry.downloaded)
                    chip.downloads.openFile(chip.entry.path);
                else if (chip.entry.failed)
                    chip.downloads.retry(chip.href);
                else
                    chip.downloads.startDownload(chip.href);
            }
        }
    }
}
