import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.VelmoraServices

// One service: its icon, name and description, and "Open". A placeholder draws as a skeleton.
Rectangle {
    id: item

    required property var service
    required property VelmoraServicesCubit cubit
    readonly property bool skeleton: item.service.skeleton

    radius: 12
    color: Theme.colorScheme.surfaceContainer

    SequentialAnimation on opacity  {
        running: item.skeleton
        loops: Animation.Infinite
        alwaysRunToEnd: true

        NumberAnimation {
            to: 0.5
            duration: 700
        }
        NumberAnimation {
            to: 1
            duration: 700
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 20

        Item {
            Layout.preferredWidth: 64
            Layout.preferredHeight: 64

            // The icons are the vendor's, not the organization's: loaded without credentials.
            Image {
                id: icon

                objectName: "serviceIcon"
                anchors.fill: parent
                visible: !item.skeleton && icon.status === Image.Ready
                source: item.skeleton ? "" : item.service.icon
                sourceSize.width: 64
                sourceSize.height: 64
                asynchronous: true
                fillMode: Image.PreserveAspectFit
            }
            Rectangle {
                objectName: "genericIcon"
                anchors.fill: parent
                visible: !icon.visible
                radius: 12
                color: Theme.colorScheme.surfaceContainerHighest

                Label {
                    anchors.centerIn: parent
                    text: "\u25A6"
                    font.pixelSize: 32
                    color: Theme.colorScheme.onSurface
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 4

            Label {
                Layout.fillWidth: true
                text: item.service.name
                elide: Text.ElideRight
                font: Theme.textTheme.titleMedium
                color: Theme.colorScheme.onSurface
            }
            Label {
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: item.service.description
                wrapMode: Text.WordWrap
                maximumLineCount: 4
                elide: Text.ElideRight
                color: Theme.textColors.secondary
            }
        }

        Button {
            Layout.preferredHeight: 40
            text: Texts.open + "  \u2197"
            enabled: !item.skeleton
            onClicked: item.cubit.openService(item.service.serviceUrl)
        }
    }
}
