import QtQuick
import Corvalund
import Corvalund.Activity
import Corvalund.Reactions

// The reactions screen over the state holder its route view made.
ActivityScreen {
    objectName: "reactionsView"
    title: Texts.reactions.title
    iconName: "smile"
    accent: Theme.reactionsAccent
    emptyText: Texts.reactions.empty
    showTopic: false
}
