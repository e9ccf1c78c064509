import QtQuick
import QtQuick.Controls
import Corvalund

// The pointer of an organization's icon or row: the click cursor with hover and press, a primary
// click taps, and a right click (or a long press on narrow windows) opens the menu whose only
// entry, "Delete organization", confirms the removal.
MouseArea {
    id: area

    property bool narrow: false

    signal tapped
    signal deleteRequested

    hoverEnabled: true
    cursorShape: Qt.PointingHandCursor
    acceptedButtons: Qt.LeftButton | Qt.RightButton
    onClicked: mouse => {
        if (mouse.button === Qt.RightButton)
            menu.popup(mouse.x, mouse.y);
        else
            area.tapped();
    }
    onPressAndHold: mouse => {
        if (area.narrow)
            menu.popup(mouse.x, mouse.y);
    }

    AppMenu {
        id: menu

        objectName: "organizationMenu"

        AppMenuItem {
            objectName: "deleteOrganization"
            iconName: "delete_icon"
            destructive: true
            text: Texts.organizations.deleteOrganization
            onTriggered: area.deleteRequested()
        }
    }
}
