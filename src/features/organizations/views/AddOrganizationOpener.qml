import QtQuick
import Corvalund
import Corvalund.Organizations

// Opens the add-organization dialog on demand and adds the address it gives; the dialog is
// made when opened and dropped when it closes.
Item {
    id: opener

    function open() {
        loader.active = true;
    }

    Loader {
        id: loader

        active: false
        sourceComponent: AddOrganizationDialog {
            onAddressChosen: address => App.organizationsCubit.addOrganizationAt(address)
            onClosed: loader.active = false
            Component.onCompleted: open()
        }
    }
}
