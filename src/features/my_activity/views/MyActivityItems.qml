import QtQuick
import Corvalund
import Corvalund.MyActivity

// The five "My activity" entries as a vertical list (the body of the branch page).
ListView {
    id: list

    readonly property MyActivityState activity: App.myActivity(list)

    objectName: "myActivityItems"
    spacing: 6
    leftMargin: 12
    rightMargin: 12
    topMargin: 8
    clip: true
    model: list.activity ? list.activity.entries : []

    delegate: ActivityChatItem {
        required property var modelData

        objectName: "activityEntry_" + modelData.entry
        width: ListView.view.width - 24
        title: modelData.title
        icon: modelData.icon
        circleColor: modelData.color
        count: modelData.count
        muted: modelData.muted
        onTapped: list.activity.tap(modelData.entry, list.Window.width, false)
    }
}
