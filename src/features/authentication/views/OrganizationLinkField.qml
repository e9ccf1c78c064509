import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.Authentication

// The organization link: the field with its paste and clear buttons, and the check's message
// under it. Enter submits.
ColumnLayout {
    id: link

    required property OrganizationLinkForm form

    signal submitted

    function focusField() {
        field.forceActiveFocus();
    }

    spacing: 4

    Label {
        text: Texts.organizations.addDialog.linkLabel
        color: Theme.textColors.secondary
        font: Theme.textTheme.bodySmall
    }

    AppTextField {
        id: field

        objectName: "organizationLinkField"
        Layout.fillWidth: true
        focus: true
        placeholderText: Texts.organizations.addDialog.linkHint
        inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
        rightPadding: buttons.width + 8
        text: link.form.text
        onTextEdited: link.form.text = field.text
        onAccepted: link.submitted()

        Row {
            id: buttons

            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter

            AppIconButton {
                objectName: "pasteLinkButton"
                iconName: "content_paste"
                iconSize: 20
                ToolTip.text: Texts.auth.paste
                ToolTip.visible: hovered
                onClicked: link.form.paste()
            }

            AppIconButton {
                objectName: "clearLinkButton"
                visible: link.form.text.trim() !== ""
                iconName: "close"
                iconSize: 20
                ToolTip.text: Texts.auth.clear
                ToolTip.visible: hovered
                onClicked: link.form.clear()
            }
        }
    }

    Label {
        objectName: "linkError"
        visible: link.form.hasError
        text: Texts.organizations.addDialog.invalidLink
        color: Theme.colorScheme.error
        font: Theme.textTheme.bodySmall
    }
}
