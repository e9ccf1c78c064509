pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Organizations

// The organization group of the desktop bar: one icon per stored organization, in order, then
// the add button. Rows follow the holder one by one, so icons stay in place as badges change.
Row {
    id: bar

    readonly property OrganizationsCubit cubit: App.organizationsCubit
    readonly property var organizations: App.drawerOrganizations(bar)

    spacing: 8

    Repeater {
        model: bar.organizations

        OrganizationItem {
            required property int index
            required property double organizationId

            objectName: "organization_" + organizationId
            onTapped: bar.organizations.select(index)
            onDeleteRequested: bar.cubit.removeOrganizationById(organizationId)
        }
    }

    TapEffectIcon {
        objectName: "addOrganization"
        width: 48
        height: 48
        onTapped: opener.open()

        Rectangle {
            width: 48
            height: 48
            radius: 12
            color: Theme.colorScheme.surfaceContainerHighest

            SvgIcon {
                anchors.centerIn: parent
                name: "add"
                color: Theme.iconColors.regular
            }
        }
    }

    AddOrganizationOpener {
        id: opener

        width: 0
        height: 0
    }
}
