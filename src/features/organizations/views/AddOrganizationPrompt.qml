import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund

// Asks for an organization's address; `accepted` carries it. Closing otherwise adds nothing.
Dialog {
    id: prompt

    signal addressChosen(string address)

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    title: Texts.organizations.addDialog.title
    standardButtons: Dialog.NoButton
    onOpened: field.forceActiveFocus()

    ColumnLayout {
        spacing: 12

        Label {
            text: Texts.organizations.addDialog.subtitle
            color: Theme.colorScheme.onSurface
            font: Theme.textTheme.bodyMedium
        }

        TextField {
            id: field

            objectName: "organizationAddressField"
            Layout.preferredWidth: 360
            placeholderText: Texts.organizations.addDialog.linkLabel
            onAccepted: addButton.clicked()
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight

            Button {
                text: Texts.general.cancel
                onClicked: prompt.reject()
            }

            Button {
                id: addButton

                objectName: "organizationAddButton"
                text: Texts.organizations.addDialog.add
                enabled: field.text.trim() !== ""
                onClicked: {
                    prompt.addressChosen(field.text);
                    prompt.accept();
                }
            }
        }
    }
}
