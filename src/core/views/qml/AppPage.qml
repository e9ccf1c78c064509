import QtQuick
import Corvalund

// A page on the theme's page background (the scheme's background role).
Rectangle {
    color: Theme.pageBackground
}
