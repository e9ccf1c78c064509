import QtQuick
import Corvalund

// The other user of a direct chat as the page of narrow windows.
PrivateInfoPanel {
    asPage: true
}
