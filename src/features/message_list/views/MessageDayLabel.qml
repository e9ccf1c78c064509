import QtQuick
import QtQuick.Controls
import Corvalund

// The day of the messages that follow it ("Today", "Yesterday" or a date).
Label {
    objectName: "messageDayLabel"
    font: Theme.textTheme.labelMedium
    color: Theme.textColors.main
}
