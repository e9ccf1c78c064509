import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund

// The paste-code page: finishes a browser sign-in with the code the server showed.
Rectangle {
    id: page

    readonly property AuthCubit auth: App.authCubit

    color: Theme.pageBackground

    PasteCodeForm {
        id: form

        auth: page.auth
        onFinished: route => App.router.go(route)
    }

    ColumnLayout {
        width: Math.min(520, parent.width - 32)
        x: (parent.width - width) / 2
        y: 24
        spacing: 12

        Label {
            text: Texts.auth.pasteCodeTitle
            font: Theme.textTheme.titleMedium
            color: Theme.colorScheme.onSurface
        }

        Label {
            text: Texts.auth.pasteCodeSubtitle
            font: Theme.textTheme.titleLarge
            color: Theme.colorScheme.onSurface
        }

        Label {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: Texts.auth.pasteCodeHint
            color: Theme.textColors.secondary
        }

        RowLayout {
            Layout.fillWidth: true

            TextField {
                objectName: "codeField"
                Layout.fillWidth: true
                focus: true
                placeholderText: Texts.auth.codePlaceholder
                text: form.text
                onTextEdited: form.text = text
                onAccepted: form.submit()
            }

            ToolButton {
                objectName: "pasteCodeButton"
                text: Texts.auth.paste
                onClicked: form.paste()
            }

            ToolButton {
                objectName: "clearCodeButton"
                visible: form.text.trim() !== ""
                text: Texts.auth.clear
                onClicked: form.clear()
            }
        }

        Label {
            objectName: "codeError"
            Layout.fillWidth: true
            visible: page.auth.state.parseTokenError !== ""
            wrapMode: Text.WordWrap
            text: page.auth.state.parseTokenError
            color: Theme.colorScheme.error
        }

        Button {
            objectName: "codeLoginButton"
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            enabled: form.canSubmit && !page.auth.state.isParseTokenPending
            text: form.submitting ? "" : Texts.login
            onClicked: form.submit()

            BusyIndicator {
                anchors.centerIn: parent
                width: 22
                height: 22
                running: form.submitting
                visible: running
            }
        }
    }
}
