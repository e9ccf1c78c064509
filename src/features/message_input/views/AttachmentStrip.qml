pragma ComponentBehavior: Bound

import QtQuick

// The uploads of the message being written, one tile each in list order, with 8 of space below;
// shown only while there is at least one.
Item {
    id: strip

    // Entries as AttachmentTile takes them.
    property var uploads: []
    property string baseUrl: ""

    signal cancel(string localId)
    signal remove(string localId)
    signal openImage(string url)

    objectName: "attachmentStrip"
    visible: list.count > 0
    implicitHeight: strip.visible ? 92 + 8 : 0

    ListView {
        id: list

        objectName: "attachmentStripList"
        width: strip.width
        height: 92
        orientation: ListView.Horizontal
        leftMargin: 6
        rightMargin: 6
        spacing: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: strip.uploads

        delegate: AttachmentTile {
            id: upload

            required property var modelData

            height: 92
            width: 96
            entry: upload.modelData
            baseUrl: strip.baseUrl
            onCancel: localId => strip.cancel(localId)
            onRemove: localId => strip.remove(localId)
            onOpenImage: url => strip.openImage(url)
        }
    }
}
