import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.Call

// The call of a narrow window, at "/call": a title bar over the meeting page. Leaving the page
// ends the call.
Rectangle {
    id: page

    required property string meetUrl

    color: Theme.colorScheme.surface

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            Layout.fillWidth: true

            RowLayout {
                anchors.fill: parent

                ToolButton {
                    text: "\u2190"
                    onClicked: App.router.pop()
                }
                Label {
                    Layout.fillWidth: true
                    text: Texts.call.call
                    font: Theme.textTheme.titleLarge
                    color: Theme.colorScheme.onSurface
                }
            }
        }

        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: page.meetUrl !== ""
            source: "CallWebView.qml"
            onLoaded: item.meetUrl = Qt.binding(() => page.meetUrl)
        }
    }
}
