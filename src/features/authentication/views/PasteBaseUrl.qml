import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund

// The server-address screen: a typed organization link, or the public server.
Rectangle {
    id: screen

    readonly property AuthCubit auth: App.authCubit

    color: Theme.pageBackground

    PasteBaseUrlForm {
        id: form

        auth: screen.auth
        onFinished: route => App.router.go(route)
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(520, parent.width - 32)
            x: (parent.width - width) / 2
            spacing: 12

            Item {
                Layout.preferredHeight: 24
            }

            Label {
                text: Texts.organizations.addDialog.title
                font: Theme.textTheme.titleLarge
                color: Theme.colorScheme.onSurface
            }

            Label {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: Texts.organizations.addDialog.subtitle
                color: Theme.textColors.secondary
            }

            RowLayout {
                Layout.fillWidth: true

                TextField {
                    id: link

                    objectName: "organizationLinkField"
                    Layout.fillWidth: true
                    focus: true
                    placeholderText: Texts.organizations.addDialog.linkLabel
                    inputMethodHints: Qt.ImhUrlCharactersOnly
                    text: form.text
                    onTextEdited: form.text = text
                    onAccepted: form.submit()
                }

                ToolButton {
                    objectName: "pasteLinkButton"
                    text: Texts.auth.paste
                    onClicked: form.paste()
                }

                ToolButton {
                    objectName: "clearLinkButton"
                    visible: form.text.trim() !== ""
                    text: Texts.auth.clear
                    onClicked: form.clear()
                }
            }

            Label {
                objectName: "linkError"
                visible: form.hasError
                text: Texts.organizations.addDialog.invalidLink
                color: Theme.colorScheme.error
            }

            Button {
                objectName: "addOrganizationButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                enabled: form.canSubmit
                text: form.submitting || screen.auth.state.pasteBaseUrlPending ? "" : Texts.organizations.addDialog.add
                onClicked: form.submit()

                BusyIndicator {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    running: form.submitting || screen.auth.state.pasteBaseUrlPending
                    visible: running
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.dividerColor
            }

            Label {
                text: Texts.organizations.addDialog.publicServer
                color: Theme.textColors.secondary
            }

            ItemDelegate {
                objectName: "publicServerTile"
                Layout.fillWidth: true
                text: form.publicServerLabel
                onClicked: form.choosePublicServer()
            }
        }
    }
}
