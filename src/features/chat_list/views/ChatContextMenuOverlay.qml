import QtQuick
import Corvalund

// A context menu's layer over the window: the panel (its content, `menuWidth` wide) on the
// surface colour at the place its slot computed, opening downwards from its top-left corner
// or upwards from its bottom-left corner; a tap or right click outside dismisses it.
AnimatedOverlay {
    id: menu

    property bool downwards: true
    property real menuWidth: 270

    scaleOrigin: menu.downwards ? Item.TopLeft : Item.BottomLeft
}
