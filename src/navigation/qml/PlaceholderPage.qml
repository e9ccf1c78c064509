import QtQuick
import QtQuick.Controls
import Corvalund

// Stands in for a page whose view does not exist yet: the route's name on the theme's surface.
Rectangle {
    required property string routeName

    objectName: "placeholderPage"
    color: Theme.colorScheme.surface

    Label {
        anchors.centerIn: parent
        text: parent.routeName
        textFormat: Text.PlainText
        color: Theme.colorScheme.onSurface
        font: Theme.textTheme.titleMedium
    }
}
