pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Corvalund

// The navigation shell: the five branches side by side, each with its own navigator, only the
// current one shown. The frame around them (bars, drawer, sign-in gating) comes with the shell.
Item {
    StackLayout {
        anchors.fill: parent
        currentIndex: App.router.currentBranch

        Repeater {
            model: 5

            RouteStack {
                required property int index

                navigator: index
            }
        }
    }
}
