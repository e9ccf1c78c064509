import QtQuick
import Corvalund

// A video of a message on the page, as a conversation shows it.
Rectangle {
    id: host

    property string href

    color: Theme.pageBackground

    AuthorizedMedia {
        x: 16
        y: 16
        href: host.href
    }
}
