import QtQuick
import Corvalund

// A message body on a page, as a message row places it: its mentions open the user's card.
Rectangle {
    id: host

    // The server's HTML of the message.
    property string content: ""

    color: Theme.pageBackground

    MessageHtml {
        objectName: "hostHtml"
        x: 16
        y: 16
        width: host.width - 32
        blocks: MessageRendering.body(1, host.content).blocks
    }
}
