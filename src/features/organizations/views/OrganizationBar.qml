import QtQuick
import QtQuick.Controls
import Corvalund

// The organization group of the desktop bar: one icon per stored organization, in order, then
// the add button.
Row {
    id: bar

    readonly property OrganizationsCubit cubit: App.organizationsCubit

    spacing: 8

    Repeater {
        model: bar.cubit.state.items

        OrganizationItem {
            required property var modelData

            objectName: "organization_" + modelData.id
            imageUrl: modelData.imageUrl
            badge: modelData.badge
            selected: modelData.selected
            onTapped: bar.cubit.selectOrganizationById(modelData.id)
            onDeleteRequested: bar.cubit.removeOrganizationById(modelData.id)
        }
    }

    Rectangle {
        objectName: "addOrganization"
        width: 48
        height: 48
        radius: 12
        color: Theme.colorScheme.surfaceContainerHighest

        Label {
            anchors.centerIn: parent
            text: "+"
            color: Theme.iconColors.regular
            font: Theme.textTheme.titleLarge
        }

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: promptLoader.active = true
        }
    }

    Loader {
        id: promptLoader

        active: false
        sourceComponent: AddOrganizationPrompt {
            onAddressChosen: address => bar.cubit.addOrganizationAt(address)
            onClosed: promptLoader.active = false
            Component.onCompleted: open()
        }
    }
}
