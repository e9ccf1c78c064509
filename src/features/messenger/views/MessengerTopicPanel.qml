import QtQuick
import QtQuick.Controls
import Corvalund

// The sliding topic list of the selected channel on narrow windows: placeholders until the
// channel's topics arrive; a swipe to the right dismisses it.
Rectangle {
    id: panel

    required property MessengerViewState viewState
    property real bottomInset: 300

    objectName: "topicPanel"
    color: Theme.colorScheme.background

    Column {
        objectName: "topicPlaceholders"
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8
        visible: panel.viewState.topicsLoading

        Repeater {
            model: 4

            Rectangle {
                width: parent.width
                height: 40
                radius: 8
                color: Theme.cardColors.background
            }
        }
    }

    ListView {
        objectName: "topicPanelList"
        anchors.fill: parent
        anchors.bottomMargin: 0
        bottomMargin: panel.bottomInset
        visible: !panel.viewState.topicsLoading
        clip: true
        model: panel.viewState.selectedChatTopics

        delegate: ItemDelegate {
            required property var modelData

            width: ListView.view.width
            text: "# " + modelData.topicName
            font: Theme.textTheme.bodyMedium
        }
    }

    DragHandler {
        target: null
        xAxis.enabled: true
        yAxis.enabled: false
        onActiveChanged: {
            if (!active && centroid.position.x - centroid.pressPosition.x > panel.width / 3)
                panel.viewState.dismissTopicPanel();
        }
    }
}
