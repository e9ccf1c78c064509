pragma ComponentBehavior: Bound

import QtQuick

// The attachments kept from the message being edited, after 8 of space; shown only while there
// is at least one. `remove` gives the index of the attachment to drop.
Item {
    id: strip

    // Attachments as EditingAttachmentTile takes them.
    property var attachments: []
    property string baseUrl: ""

    signal remove(int index)

    objectName: "editingAttachmentStrip"
    visible: list.count > 0
    implicitHeight: strip.visible ? 8 + 96 : 0

    ListView {
        id: list

        objectName: "editingAttachmentStripList"
        y: 8
        width: strip.width
        height: 96
        orientation: ListView.Horizontal
        spacing: 10
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: strip.attachments

        delegate: EditingAttachmentTile {
            id: kept

            required property var modelData
            required property int index

            height: 96
            width: 84
            attachment: kept.modelData
            baseUrl: strip.baseUrl
            onRemove: strip.remove(kept.index)
        }
    }
}
