import QtQuick
import Corvalund
import Corvalund.Messenger

// The page of the messenger branch: the messenger view, whose menu button opens the drawer of
// the shell that shows the page.
MessengerView {
    id: page

    required property ShellLifecycle shell

    onDrawerRequested: page.shell?.openDrawer()
}
