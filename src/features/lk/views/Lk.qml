import QtQuick
import Corvalund

// The calendar and mail branches: work in progress.
AppPage {
    InDevelopmentWidget {
        anchors.fill: parent
    }
}
