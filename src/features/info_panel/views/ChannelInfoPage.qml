import QtQuick
import Corvalund
import Corvalund.InfoPanel

// A channel's (or topic's) information as the page of narrow windows.
ChannelInfoPanel {
    asPage: true
}
