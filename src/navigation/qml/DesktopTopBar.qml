pragma ComponentBehavior: Bound
import QtQuick
import Corvalund

// Provisional: the branch switcher of wide windows, until the accounts feature brings its
// desktop top bar. The current branch is tinted active on the active background.
Rectangle {
    id: bar

    property int currentIndex: 0
    readonly property var icons: ["home", "chat_bubble", "calendar_month", "mail", "account_circle"]

    signal branchSelected(int index)

    implicitHeight: 56
    color: Theme.colorScheme.surface

    Row {
        anchors.centerIn: parent
        spacing: 8

        Repeater {
            model: bar.icons

            Rectangle {
                id: entry

                required property int index
                required property string modelData
                readonly property bool current: entry.index === bar.currentIndex

                objectName: "topBarItem" + entry.index
                width: 48
                height: 40
                radius: 8
                color: entry.current ? Theme.iconColors.activeBackground : Theme.colorScheme.surface

                SvgIcon {
                    anchors.centerIn: parent
                    name: entry.modelData
                    color: entry.current ? Theme.iconColors.active : Theme.iconColors.regular
                }

                TapHandler {
                    onTapped: bar.branchSelected(entry.index)
                }

                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
            }
        }
    }
}
