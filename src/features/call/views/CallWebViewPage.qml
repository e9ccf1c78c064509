import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Call

// The call of a narrow window, at "/call": a title bar over the meeting page. Leaving the page
// ends the call.
Rectangle {
    id: page

    required property string meetUrl

    color: Theme.colorScheme.surface

    CorvalundAppBar {
        id: appBar

        width: parent.width
        z: 1

        AppIconButton {
            objectName: "callPageBack"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow_back"
            Accessible.name: Texts.updatePage.back
            onClicked: App.router.pop()
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.call.call
            font: Theme.textTheme.titleLarge
            color: Theme.colorScheme.onSurface
        }
    }

    Rectangle {
        id: divider

        y: appBar.height
        width: parent.width
        height: 1
        color: Theme.dividerColor
    }

    CallPlaceholder {
        anchors.fill: content
        visible: content.status !== Loader.Ready
    }

    Loader {
        id: content

        anchors.fill: parent
        anchors.topMargin: appBar.height + 1
        active: page.meetUrl !== ""
        source: "CallWebView.qml"
        onLoaded: item.meetUrl = Qt.binding(() => page.meetUrl)
    }
}
