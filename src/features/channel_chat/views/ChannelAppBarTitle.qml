import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.ChatList

// The title of a channel's header: its name, the open topic and its member count (none while
// the count is unknown); in a row on wide windows, in a column on narrow ones.
Item {
    id: title

    required property string channelName
    // "" for the whole channel.
    property string topicName: ""
    // -1: unknown, no count shown.
    property double membersCount: -1
    property bool wide: true

    objectName: "channelAppBarTitle"
    implicitHeight: column.implicitHeight

    Column {
        id: column

        width: parent.width
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        Row {
            spacing: 12

            Label {
                id: name

                objectName: "channelTitleName"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, title.width - (title.wide ? topicBeside.implicitWidth + 12 : 0))
                text: title.channelName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textColors.main
                font.family: Theme.textTheme.labelLarge.family
                font.weight: Theme.textTheme.labelLarge.weight
                font.pixelSize: title.wide ? 16 : 14
            }

            TopicTitle {
                id: topicBeside

                anchors.verticalCenter: parent.verticalCenter
                visible: title.wide
                topicName: title.topicName
            }
        }

        TopicTitle {
            visible: !title.wide
            topicName: title.topicName
        }

        Item {
            visible: !title.wide
            width: 1
            height: 4
        }

        Label {
            objectName: "channelTitleMembers"
            visible: title.membersCount >= 0
            text: Texts.group.membersCount(title.membersCount)
            textFormat: Text.PlainText
            color: Theme.textColors.muted
            font: Theme.textTheme.bodySmall
        }
    }
}
