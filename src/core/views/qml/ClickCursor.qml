import QtQuick

// Shows its children with the click cursor over them.
Item {
    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
