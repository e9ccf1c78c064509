import QtQuick
import QtQuick.Controls
import Corvalund

// An attachment kept from the message being edited, 84 wide: an image as the organization's
// picture, any other file as its type and name. The corner button drops it from the edit.
Item {
    id: tile

    // {name, extension, url, isImage}: url is the server's path of the file.
    property var attachment: ({})
    // The organization's address, put before the attachment's path.
    property string baseUrl: ""

    readonly property bool isImage: tile.attachment?.isImage === true

    signal remove

    objectName: "editingAttachmentTile"
    implicitWidth: 84
    implicitHeight: 96

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Theme.colorScheme.surfaceContainerHighest
        border.width: 1
        border.color: Theme.colorScheme.outlineVariant
    }

    Loader {
        anchors.fill: parent
        active: tile.isImage && (tile.attachment?.url ?? "") !== ""
        sourceComponent: Item {
            clip: true

            AuthorizedImage {
                objectName: "editingAttachmentImage"
                address: tile.baseUrl + tile.attachment.url
                fit: Image.PreserveAspectCrop
                imageWidth: tile.width
                imageHeight: tile.height
            }
        }
    }

    Label {
        objectName: "editingAttachmentExtension"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -11
        width: parent.width - 12
        visible: !tile.isImage
        horizontalAlignment: Text.AlignHCenter
        text: String(tile.attachment?.extension ?? "").toUpperCase()
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        font.family: Theme.textTheme.titleSmall.family
        font.pixelSize: Theme.textTheme.titleSmall.pixelSize
        font.weight: Font.ExtraBold
        font.letterSpacing: 0.5
        color: Theme.colorScheme.onSurfaceVariant
    }

    Label {
        objectName: "editingAttachmentName"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 6
        visible: !tile.isImage
        horizontalAlignment: Text.AlignHCenter
        text: tile.attachment?.name ?? ""
        textFormat: Text.PlainText
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        maximumLineCount: 2
        elide: Text.ElideRight
        font: Theme.textTheme.labelSmall
        color: Theme.colorScheme.onSurface
    }

    TileCornerButton {
        objectName: "editingAttachmentRemove"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        iconName: "delete_outline"
        iconColor: Theme.colorScheme.error
        onTapped: tile.remove()
    }
}
