import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.MessageInput

// One upload of the message being written, 96 wide: an image's preview, or the file's type, size
// and name; while it uploads a veil with the progress ring and percentage. The corner button
// cancels a running upload or removes a finished one; a tap on a finished image opens it.
Item {
    id: tile

    // {localId, filename, extension, size, isImage, path, preview, isUploading, sentBytes,
    // totalBytes, url}: sizes in bytes, totalBytes -1 while unknown, path "" without a local
    // file, preview the address of an image's bytes held in memory ("" without), url the
    // server's path of a finished upload.
    property var entry: ({})
    // Put before a finished upload's url to open it.
    property string baseUrl: ""

    readonly property string localId: tile.entry?.localId ?? ""
    readonly property bool isUploading: tile.entry?.isUploading === true
    readonly property real progress: tile.isUploading ? AttachmentViewHelpers.progress(tile.entry?.sentBytes ?? -1, tile.entry?.totalBytes ?? -1) : -1
    // Derived from the entry when it is first shown and again for another upload (another local
    // id), or for the same image with another local path: the state's finished entry that
    // replaces the running one keeps the preview the running one had.
    property bool imageMark: false
    property string previewSource: ""
    property string derivedFor: ""
    property string derivedPath: ""

    signal cancel(string localId)
    signal remove(string localId)
    signal openImage(string url)

    // Reads the entry itself: the bindings on it may not have followed yet.
    function derive() {
        const id = tile.entry?.localId ?? "";
        const path = tile.entry?.path ?? "";
        const image = tile.entry?.isImage === true;
        if (id === tile.derivedFor && !(image && path !== "" && path !== tile.derivedPath))
            return;
        tile.derivedFor = id;
        tile.derivedPath = path;
        tile.imageMark = image;
        // The bytes in memory first (a pasted picture has no file), else the file.
        const preview = tile.entry?.preview ?? "";
        tile.previewSource = !image ? "" : (preview !== "" ? preview : AttachmentViewHelpers.localFileUrl(path));
    }

    objectName: "attachmentTile_" + tile.localId
    implicitWidth: 96
    implicitHeight: 92
    onEntryChanged: tile.derive()
    Component.onCompleted: tile.derive()

    Rectangle {
        id: frame

        anchors.fill: parent
        radius: 12
        color: Theme.colorScheme.surfaceContainerHighest
        border.width: 1
        border.color: Theme.colorScheme.outlineVariant
    }

    RoundImage {
        objectName: "attachmentTilePreview"
        anchors.fill: parent
        visible: tile.previewSource !== ""
        source: tile.previewSource
        cornerRadius: 12
        fillColor: Theme.colorScheme.surfaceContainerHighest
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -11
        width: parent.width - 12
        visible: tile.previewSource === ""

        SvgIcon {
            objectName: "attachmentTileImageIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: tile.imageMark
            name: "image"
            size: 28
            color: Theme.colorScheme.onSurfaceVariant
        }

        Label {
            objectName: "attachmentTileExtension"
            width: parent.width
            visible: !tile.imageMark
            horizontalAlignment: Text.AlignHCenter
            text: String(tile.entry?.extension ?? "").toUpperCase()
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
            objectName: "attachmentTileSize"
            width: parent.width
            visible: !tile.imageMark
            horizontalAlignment: Text.AlignHCenter
            text: (tile.entry?.size ?? -1) >= 0 ? FileSizes.text(tile.entry.size) : ""
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            font.family: Theme.textTheme.titleSmall.family
            font.pixelSize: Theme.textTheme.titleSmall.pixelSize
            font.weight: Font.Medium
            color: Theme.colorScheme.onSurfaceVariant
        }
    }

    Label {
        objectName: "attachmentTileName"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 6
        visible: !tile.imageMark
        text: tile.entry?.filename ?? ""
        textFormat: Text.PlainText
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        maximumLineCount: 2
        elide: Text.ElideRight
        font: Theme.textTheme.labelSmall
        color: Theme.colorScheme.onSurface
    }

    // The veil of a running upload; pointer events pass through it.
    Item {
        objectName: "attachmentTileUpload"
        anchors.fill: parent
        visible: tile.isUploading

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Theme.colorScheme.surface
            opacity: 0.65
        }

        Column {
            anchors.centerIn: parent
            spacing: 8

            AppProgressRing {
                objectName: "attachmentTileRing"
                anchors.horizontalCenter: parent.horizontalCenter
                size: 28
                strokeWidth: 3
                value: tile.progress
            }

            Label {
                objectName: "attachmentTilePercent"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: tile.progress >= 0
                text: tile.progress >= 0 ? AttachmentViewHelpers.percentText(tile.progress) : ""
                textFormat: Text.PlainText
                font.family: Theme.textTheme.labelMedium.family
                font.pixelSize: Theme.textTheme.labelMedium.pixelSize
                font.weight: Font.DemiBold
                color: Theme.colorScheme.onSurface
            }
        }
    }

    HoverHandler {
        cursorShape: tile.imageMark ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    TapHandler {
        onTapped: {
            if (tile.imageMark && !tile.isUploading && (tile.entry?.url ?? "") !== "")
                tile.openImage(tile.baseUrl + tile.entry.url);
        }
    }

    TileCornerButton {
        objectName: "attachmentTileCorner"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        iconName: tile.isUploading ? "stop" : "close_rounded"
        iconColor: tile.isUploading ? Theme.colorScheme.error : Theme.iconColors.regular
        onTapped: {
            if (tile.isUploading)
                tile.cancel(tile.localId);
            else
                tile.remove(tile.localId);
        }
    }
}
