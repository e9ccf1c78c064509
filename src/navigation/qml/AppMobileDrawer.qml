pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Organizations

// The side drawer: the organizations (a tap selects one and, once switched, closes the
// drawer; a row's menu deletes one), the button that adds one, and the entry to the vendor's services.
Drawer {
    id: drawer

    readonly property DrawerOrganizationsModel organizations: App.drawerOrganizations(drawer)
    // Narrow windows also open a row's menu with a long press.
    property bool narrow: false

    // Asks for the add-organization dialog, which the organizations feature brings.
    signal addOrganizationRequested

    width: Math.min(320, parent ? parent.width * 0.85 : 320)
    height: parent ? parent.height : 0
    edge: Qt.LeftEdge
    padding: 0

    background: Rectangle {
        color: Theme.colorScheme.surface
    }

    Connections {
        function onSelectionDone() {
            drawer.close();
        }

        target: drawer.organizations
    }

    contentItem: Flickable {
        contentHeight: column.implicitHeight + 32
        clip: true

        Column {
            id: column

            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            Label {
                text: Texts.organizations.title
                color: Theme.textColors.main
                font: Theme.textTheme.bodyLarge
            }

            ListView {
                objectName: "drawerOrganizations"
                width: parent.width
                height: contentHeight
                interactive: false
                spacing: 4
                model: drawer.organizations

                delegate: OrganizationHorizontalItem {
                    required property int index
                    required property double organizationId

                    objectName: "organizationRow" + index
                    width: ListView.view.width
                    narrow: drawer.narrow
                    onTapped: drawer.organizations.select(index)
                    // The row's menu has already asked; the drawer stays open.
                    onDeleteRequested: App.organizationsCubit.removeOrganizationById(organizationId)
                }
            }

            AppOutlinedButton {
                objectName: "addOrganizationButton"
                width: parent.width
                iconName: "add"
                iconColor: Theme.textColors.main
                text: Texts.organizations.addDialog.title
                onClicked: drawer.addOrganizationRequested()
            }

            ItemDelegate {
                id: services

                objectName: "servicesEntry"
                width: parent.width
                leftPadding: 8
                rightPadding: 8
                topPadding: 10
                bottomPadding: 10
                onClicked: {
                    drawer.close();
                    App.router.pushNamed("/all-services");
                }

                background: Rectangle {
                    radius: 8
                    color: Theme.textColors.main
                    opacity: services.down ? 0.12 : (services.hovered ? 0.05 : 0)
                }

                contentItem: Row {
                    spacing: 8

                    SvgIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "dashboard_customize"
                        color: Theme.iconColors.regular
                    }

                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Texts.services
                        color: Theme.textColors.main
                        font: Theme.textTheme.bodyLarge
                    }
                }

                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
            }
        }
    }
}
