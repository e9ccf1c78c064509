import QtQuick
import QtQuick.Controls
import Corvalund

// The reactions of a message as chips, one per emoji in the order each was first used,
// wrapping within maxWidth. A chip of the user's own reaction is filled; a tap takes the own
// reaction back or adds it. Nothing changes here until the message's reactions change.
Item {
    id: strip

    property double messageId: -1
    // [{emojiName, emojiCode, count, userIds}]
    property var reactions: []
    property double myUserId: -1
    property real maxWidth: 300

    objectName: "messageReactions"
    // As wide as the chips take, at most maxWidth.
    implicitWidth: flow.childrenRect.width
    implicitHeight: flow.childrenRect.height

    Flow {
        id: flow

        width: strip.maxWidth
        spacing: 4

        Repeater {
            model: strip.reactions

            delegate: Rectangle {
                id: chip

                required property var modelData
                readonly property bool mine: chip.modelData.userIds.indexOf(strip.myUserId) >= 0

                objectName: "reaction_" + chip.modelData.emojiName
                width: content.implicitWidth + 16
                height: 28
                radius: 14
                color: chip.mine ? Theme.colorScheme.primaryFixedDim : "transparent"
                border.width: 2
                border.color: chip.mine ? Theme.colorScheme.primary : Theme.colorScheme.outlineVariant

                Behavior on color  {
                    ColorAnimation {
                        duration: 300
                    }
                }

                Behavior on border.color  {
                    ColorAnimation {
                        duration: 300
                    }
                }

                Row {
                    id: content

                    anchors.centerIn: parent
                    spacing: 4

                    UnicodeEmojiWidget {
                        code: chip.modelData.emojiCode
                        size: 16
                        anchors.verticalCenter: parent.verticalCenter
                    }

                    Label {
                        objectName: "reactionCount"
                        visible: chip.modelData.count > 1
                        text: String(chip.modelData.count)
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        font.weight: chip.mine ? Font.DemiBold : Font.Normal
                        color: chip.mine ? Theme.readableOn(Theme.textColors.main, Theme.colorScheme.primaryFixedDim) : Theme.textColors.main
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }

                ClickCursor {
                    anchors.fill: parent
                }

                TapHandler {
                    onTapped: App.messagesCubit.toggleReaction(strip.messageId, chip.modelData.emojiName, chip.mine)
                }
            }
        }
    }
}
