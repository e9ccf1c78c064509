import QtQuick
import Corvalund
import Corvalund.Messenger

// The drafts screen as the program reaches it: the chat list has started and its first load
// brings the drafts, which the screen then shows (it loads nothing itself). `screen` is the
// pane's view or the route's page.
Item {
    id: host

    property url screen: "qrc:/Corvalund/Drafts/views/DraftsView.qml"
    property bool wide: false
    readonly property MessengerViewState chatList: App.messengerView(host)

    objectName: "draftsHost"
    Component.onCompleted: host.chatList.start()

    Loader {
        anchors.fill: parent
        Component.onCompleted: setSource(host.screen, {
                "wide": host.wide
            })
    }
}
