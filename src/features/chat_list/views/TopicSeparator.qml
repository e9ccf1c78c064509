import QtQuick
import QtQuick.Controls
import Corvalund

// Between messages of different topics of a channel: the later topic's name between two
// dividers. A tap on the name opens the channel with that topic.
Item {
    id: separator

    property double messageId: -1
    property double streamId: -1
    property string subject
    // What it is drawn on; the name stays readable on it.
    property color backgroundColor: Theme.pageBackground

    objectName: "topicSeparator"
    implicitHeight: name.implicitHeight + 8

    Rectangle {
        x: 0
        width: Math.max(0, name.x - 8)
        height: 1
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.dividerColor
    }

    TapEffectIcon {
        id: name

        objectName: "topicSeparatorName"
        x: Math.round((separator.width - name.width) / 2)
        anchors.verticalCenter: parent.verticalCenter
        // Once the tap has been delivered: the topic may take the place of the screen the tap
        // is on.
        onTapped: {
            const channel = separator.streamId;
            const topic = separator.subject;
            Qt.callLater(() => App.messengerCubit.openChannelTopic(channel, topic));
        }

        Label {
            width: Math.min(implicitWidth, separator.width - 48)
            text: "# " + separator.subject
            textFormat: Text.PlainText
            font: Theme.textTheme.labelLarge
            color: Theme.readableOn(Theme.colorScheme.primary, separator.backgroundColor)
            elide: Text.ElideRight
        }
    }

    Rectangle {
        x: name.x + name.width + 8
        width: Math.max(0, separator.width - x)
        height: 1
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.dividerColor
    }
}
