pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund

// The sign-in form: password, the server's external methods, and forgetting the server.
Rectangle {
    id: view

    readonly property AuthCubit auth: App.authCubit
    readonly property authState current: view.auth.state

    color: Theme.pageBackground

    Component.onCompleted: form.reloadServerSettings()

    // The organization resolved after the form appeared, or another one chosen: its methods.
    Connections {
        function onCurrentServerChanged() {
            form.reloadServerSettings();
        }

        target: view
    }

    readonly property string currentServer: view.current.currentServer

    SignInForm {
        id: form

        auth: view.auth
        onFinished: route => {
            if (route === "/paste-token")
                App.router.pushNamed(route);
            else
                App.router.go(route);
        }
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(420, parent.width - 32)
            x: (parent.width - width) / 2
            spacing: 12

            // The place is kept while nothing loads. The indicator itself is hidden, not faded:
            // a spinner faded out as it stops can miss its own end and go on turning unseen.
            Item {
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20

                BusyIndicator {
                    anchors.fill: parent
                    running: view.current.serverSettingsPending
                    visible: running
                }
            }

            RowLayout {
                visible: view.current.hasSelectedOrganization

                Label {
                    text: Texts.auth.currentServer
                    color: Theme.textColors.secondary
                }

                Label {
                    objectName: "currentServer"
                    text: view.current.currentServer
                    color: Theme.colorScheme.onSurface
                }
            }

            Label {
                text: Texts.login
                font: Theme.textTheme.titleLarge
                color: Theme.colorScheme.onSurface
            }

            TextField {
                id: email

                objectName: "emailField"
                Layout.fillWidth: true
                placeholderText: Texts.email
                inputMethodHints: Qt.ImhEmailCharactersOnly
                onAccepted: password.forceActiveFocus()
            }

            Label {
                objectName: "emailError"
                visible: form.emailError !== ""
                text: form.emailError
                color: Theme.colorScheme.error
            }

            RowLayout {
                Layout.fillWidth: true

                TextField {
                    id: password

                    objectName: "passwordField"
                    Layout.fillWidth: true
                    placeholderText: Texts.password
                    echoMode: form.passwordHidden ? TextInput.Password : TextInput.Normal
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                    onAccepted: form.submit(email.text, password.text)
                }

                ToolButton {
                    objectName: "passwordVisibilityButton"
                    text: form.passwordHidden ? Texts.auth.showPassword : Texts.auth.hidePassword
                    Accessible.name: text
                    onClicked: form.togglePasswordVisibility()
                }
            }

            Label {
                objectName: "passwordError"
                visible: form.passwordError !== ""
                text: form.passwordError
                color: Theme.colorScheme.error
            }

            Label {
                objectName: "signInError"
                Layout.fillWidth: true
                visible: view.current.errorMessage !== ""
                wrapMode: Text.WordWrap
                text: view.current.errorMessage
                color: Theme.colorScheme.error
            }

            Button {
                objectName: "loginButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                enabled: !view.current.isPending
                text: Texts.login
                onClicked: form.submit(email.text, password.text)
            }

            Repeater {
                model: view.current.serverSettingsPending ? [] : view.current.authenticationMethods

                delegate: Button {
                    required property var modelData

                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    text: Texts.auth.loginWith(modelData.displayName)
                    onClicked: form.loginWithMethod(modelData.loginUrl)
                }
            }

            Button {
                objectName: "logoutFromOrganizationButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                flat: true
                text: Texts.auth.logoutFromOrganization
                palette.buttonText: Theme.colorScheme.error
                onClicked: form.logoutFromOrganization()
            }
        }
    }
}
