import QtQuick
import Corvalund

// A channel's (or topic's) information as the page of narrow windows.
ChannelInfoPanel {
    asPage: true
}
