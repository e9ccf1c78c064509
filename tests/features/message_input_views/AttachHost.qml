import QtQuick
import Corvalund
import Corvalund.MessageInput

// Two composers' attach buttons in one window, low enough for the menu to open above them.
Rectangle {
    color: Theme.pageBackground

    AttachFilesButton {
        objectName: "firstAttach"
        x: 40
        y: 300
    }

    AttachFilesButton {
        objectName: "secondAttach"
        x: 400
        y: 300
    }
}
