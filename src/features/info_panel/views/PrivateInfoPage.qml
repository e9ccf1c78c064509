import QtQuick
import Corvalund
import Corvalund.InfoPanel

// The other user of a direct chat as the page of narrow windows.
PrivateInfoPanel {
    asPage: true
}
