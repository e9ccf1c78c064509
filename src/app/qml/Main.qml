import QtQuick
import QtQuick.Controls

// Placeholder window until the navigation shell lands; it already follows the theme.
ApplicationWindow {
    id: window
    width: 1280
    height: 800
    visible: true
    title: "Corvalund"
    color: theme.colorScheme.surface
    font.family: theme.fontFamily
}
