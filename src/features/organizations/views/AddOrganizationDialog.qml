import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.Authentication

// Asks for an organization's link, or offers the public server; `addressChosen` carries the
// address. It adds nothing itself; closing otherwise gives no address.
AppDialog {
    id: dialog

    signal addressChosen(string address)

    function choose(address) {
        if (address === "")
            return;
        dialog.addressChosen(address);
        dialog.accept();
    }

    objectName: "addOrganizationDialog"
    width: Math.min(520, (parent ? parent.width : 520) - 48)
    padding: 24
    onOpened: field.focusField()

    OrganizationLinkForm {
        id: form
    }

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 12

        RowLayout {
            Layout.fillWidth: true

            Label {
                Layout.fillWidth: true
                text: Texts.organizations.addDialog.title
                font: Theme.textTheme.titleLarge
                color: Theme.colorScheme.onSurface
            }

            AppIconButton {
                objectName: "closeAddOrganization"
                iconName: "close"
                ToolTip.text: Texts.general.close
                ToolTip.visible: hovered
                onClicked: dialog.reject()
            }
        }

        Label {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: Texts.organizations.addDialog.subtitle
            color: Theme.textColors.secondary
            font: Theme.textTheme.bodyMedium
        }

        OrganizationLinkField {
            id: field

            Layout.fillWidth: true
            form: form
            onSubmitted: dialog.choose(form.checkedAddress())
        }

        AppElevatedButton {
            objectName: "organizationAddButton"
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            enabled: form.canSubmit
            text: Texts.organizations.addDialog.add
            onClicked: dialog.choose(form.checkedAddress())
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.dividerColor
        }

        Label {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: Texts.organizations.addDialog.publicServer
            color: Theme.textColors.secondary
            font: Theme.textTheme.bodyMedium
        }

        PublicServerTile {
            Layout.fillWidth: true
            logo: form.publicServerLogo
            label: form.publicServerLabel
            onClicked: dialog.choose(form.publicServerUrl)
        }
    }
}
