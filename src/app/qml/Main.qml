import QtQuick
import QtQuick.Controls

// Placeholder window until the navigation shell lands.
ApplicationWindow {
    id: window
    width: 1280
    height: 800
    visible: true
    title: "Corvalund"
}
