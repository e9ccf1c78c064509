import QtQuick
import Corvalund
import Corvalund.Activity
import Corvalund.Mentions

// The mentions screen over the state holder its route view made.
ActivityScreen {
    objectName: "mentionsView"
    title: Texts.mentions.title
    iconName: "alternate_email"
    accent: Theme.mentionsAccent
    emptyText: Texts.mentions.empty
    showTopic: true
}
