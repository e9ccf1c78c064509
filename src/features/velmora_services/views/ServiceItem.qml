import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.VelmoraServices

// One service: its icon, name and description, and "Open". A placeholder draws as a skeleton:
// the same shapes without texts, pulsing while the list loads.
Rectangle {
    id: item

    required property var service
    required property VelmoraServicesCubit cubit
    readonly property bool skeleton: item.service.skeleton
    readonly property color boneColor: Theme.colorScheme.surfaceContainerHighest

    radius: 12
    color: Theme.cardColors.background

    // A shape of the skeleton standing for a line of text or a control.
    component Bone: Rectangle {
        radius: 6
        color: item.boneColor
    }

    ColumnLayout {
        objectName: "serviceContent"
        visible: !item.skeleton
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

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

                SvgIcon {
                    anchors.centerIn: parent
                    name: "apps"
                    size: 32
                    color: Theme.iconColors.regular
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 4

            Label {
                Layout.fillWidth: true
                text: item.skeleton ? "" : item.service.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Theme.textTheme.titleMedium
                color: Theme.colorScheme.onSurface
            }
            Label {
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: item.skeleton ? "" : item.service.description
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                maximumLineCount: 4
                elide: Text.ElideRight
                font: Theme.textTheme.bodyMedium
                color: Theme.textColors.secondary
            }
        }

        AppOutlinedButton {
            objectName: "openService"
            text: Texts.open
            iconName: "open_in_new"
            enabled: !item.skeleton
            onClicked: item.cubit.openService(item.service.serviceUrl)
        }
    }

    ColumnLayout {
        objectName: "serviceSkeleton"
        visible: item.skeleton
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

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

        Bone {
            Layout.preferredWidth: 64
            Layout.preferredHeight: 64
            radius: 12
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 10

            Bone {
                Layout.preferredWidth: Math.min(160, parent.width * 0.5)
                Layout.preferredHeight: 16
            }
            Bone {
                Layout.fillWidth: true
                Layout.maximumWidth: 280
                Layout.preferredHeight: 12
            }
            Bone {
                Layout.preferredWidth: Math.min(200, parent.width * 0.6)
                Layout.preferredHeight: 12
            }
            Item {
                Layout.fillHeight: true
            }
        }

        Bone {
            Layout.preferredWidth: 104
            Layout.preferredHeight: 40
            radius: Theme.outlinedButton.radius
        }
    }
}
