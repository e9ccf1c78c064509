import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.Authentication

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

    CorvalundAppBar {
        id: appBar

        width: parent.width
        centerTitle: Theme.appBarCenterTitle

        AppIconButton {
            objectName: "pasteCodeBack"
            anchors.verticalCenter: parent.verticalCenter
            visible: App.router.canPop()
            iconName: "arrow_back"
            onClicked: App.router.pop()
        }

        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.auth.pasteCodeTitle
            font: Theme.textTheme.titleLarge
            color: Theme.colorScheme.onSurface
        }
    }

    ColumnLayout {
        width: Math.min(520, parent.width - 32)
        x: (parent.width - width) / 2
        y: appBar.height + 24
        spacing: 12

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

        Label {
            text: Texts.auth.token
            color: Theme.textColors.secondary
            font: Theme.textTheme.bodySmall
        }

        AppTextField {
            id: code

            objectName: "codeField"
            Layout.fillWidth: true
            focus: true
            placeholderText: Texts.auth.codePlaceholder
            rightPadding: codeButtons.width + 8
            text: form.text
            onTextEdited: form.text = code.text
            onAccepted: form.submit()

            Row {
                id: codeButtons

                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter

                AppIconButton {
                    objectName: "pasteCodeButton"
                    iconName: "content_paste"
                    iconSize: 20
                    ToolTip.text: Texts.auth.paste
                    ToolTip.visible: hovered
                    onClicked: form.paste()
                }

                AppIconButton {
                    objectName: "clearCodeButton"
                    visible: form.text.trim() !== ""
                    iconName: "close"
                    iconSize: 20
                    ToolTip.text: Texts.auth.clear
                    ToolTip.visible: hovered
                    onClicked: form.clear()
                }
            }
        }

        ErrorBox {
            objectName: "codeError"
            Layout.fillWidth: true
            text: page.auth.state.parseTokenError
        }

        AppElevatedButton {
            objectName: "codeLoginButton"
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            pending: form.submitting || page.auth.state.isParseTokenPending
            enabled: form.canSubmit && !page.auth.state.isParseTokenPending
            text: Texts.login
            onClicked: form.submit()
        }
    }
}
