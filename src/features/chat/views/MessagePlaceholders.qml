import QtQuick
import Corvalund.MessageList

// Twenty bars in the shape of messages while a conversation's first page loads.
Column {
    id: bones

    // Every how many rows a bar stands on the own side.
    property int mineEvery: 2
    property int order: MessageUIOrder.Middle

    objectName: "messagePlaceholders"
    spacing: 12
    clip: true

    Repeater {
        model: 20

        MessageItem {
            required property int index

            width: bones.width
            isSkeleton: true
            isMyMessage: index % bones.mineEvery === 0
            order: bones.order
        }
    }
}
