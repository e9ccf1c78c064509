import QtQuick
import Corvalund

// The readers dialog of message `messageId` over a page, opened as the message menu opens it,
// once the page is in its window.
Rectangle {
    id: host

    property double messageId: -1
    readonly property bool shown: host.Window.window !== null

    objectName: "messageReadersHost"
    color: Theme.pageBackground
    onShownChanged: {
        if (host.shown)
            App.openMessageReaders(host, host.messageId);
    }
}
