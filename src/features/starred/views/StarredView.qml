import QtQuick
import Corvalund
import Corvalund.Activity
import Corvalund.Starred

// The starred screen over the state holder its route view made.
ActivityScreen {
    objectName: "starredView"
    title: Texts.starred.title
    iconName: "selected_bookmark_icon"
    accent: Theme.starredAccent
    emptyText: Texts.starred.empty
    showTopic: false
}
