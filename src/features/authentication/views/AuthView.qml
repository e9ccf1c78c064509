pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.Authentication
import Corvalund.Theme

// The sign-in form: password, the server's external methods, and forgetting the server.
Rectangle {
    id: view

    readonly property AuthCubit auth: App.authCubit
    readonly property authState current: view.auth.state
    readonly property string currentServer: view.current.currentServer
    readonly property bool wide: ScreenSizes.currentSize(view.width) <= ScreenSizeClasses.ScreenSize.lTablet

    color: Theme.pageBackground

    Component.onCompleted: form.reloadServerSettings()

    // The organization resolved after the form appeared, or another one chosen: its methods.
    Connections {
        function onCurrentServerChanged() {
            form.reloadServerSettings();
        }

        target: view
    }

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

    // A tap outside the fields takes the keyboard focus away.
    TapHandler {
        onTapped: view.forceActiveFocus()
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        Rectangle {
            id: card

            width: Math.min(420, parent.width - 32)
            x: (parent.width - width) / 2
            y: Math.max(16, (view.height - height) / 2)
            implicitHeight: column.implicitHeight + 2 * column.anchors.margins
            radius: 16
            color: view.wide ? Theme.colorScheme.surface : "transparent"
            border.color: view.wide ? Theme.dividerColor : "transparent"

            ColumnLayout {
                id: column

                anchors.fill: parent
                anchors.margins: view.wide ? 32 : 8
                spacing: 12

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 20

                    AppProgressIndicator {
                        objectName: "settingsProgress"
                        anchors.right: parent.right
                        size: 20
                        visible: view.current.serverSettingsPending
                    }
                }

                // The organization's icon; the product logo without one or when it fails.
                Item {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 90
                    Layout.preferredHeight: 90

                    Image {
                        id: picture

                        objectName: "organizationPicture"
                        anchors.fill: parent
                        visible: picture.status === Image.Ready
                        source: view.current.organizationImageUrl
                        sourceSize: Qt.size(90, 90)
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                    }

                    VelmoraLogo {
                        objectName: "organizationLogo"
                        anchors.centerIn: parent
                        visible: picture.status !== Image.Ready
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    visible: view.current.hasSelectedOrganization

                    Label {
                        text: Texts.auth.currentServer
                        color: Theme.textColors.secondary
                    }

                    Label {
                        objectName: "currentServer"
                        Layout.fillWidth: true
                        elide: Text.ElideMiddle
                        text: view.currentServer
                        textFormat: Text.PlainText
                        color: Theme.colorScheme.onSurface
                    }
                }

                Label {
                    text: Texts.login
                    font: Theme.textTheme.titleLarge
                    color: Theme.colorScheme.onSurface
                }

                Label {
                    objectName: "emailLabel"
                    text: Texts.email
                    color: Theme.textColors.secondary
                    font: Theme.textTheme.bodySmall
                }

                AppTextField {
                    id: email

                    objectName: "emailField"
                    Layout.fillWidth: true
                    placeholderText: Texts.auth.emailHint
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    Accessible.name: Texts.email
                    onTextEdited: form.emailEdited()
                    onAccepted: password.forceActiveFocus()
                }

                Label {
                    objectName: "emailError"
                    visible: form.emailError !== ""
                    text: form.emailError
                    textFormat: Text.PlainText
                    color: Theme.colorScheme.error
                    font: Theme.textTheme.bodySmall
                }

                Label {
                    objectName: "passwordLabel"
                    text: Texts.password
                    color: Theme.textColors.secondary
                    font: Theme.textTheme.bodySmall
                }

                AppTextField {
                    id: password

                    objectName: "passwordField"
                    Layout.fillWidth: true
                    placeholderText: Texts.auth.passwordHint
                    Accessible.name: Texts.password
                    onTextEdited: form.passwordEdited()
                    rightPadding: visibility.width + 8
                    echoMode: form.passwordHidden ? TextInput.Password : TextInput.Normal
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhSensitiveData | Qt.ImhHiddenText
                    onAccepted: form.submit(email.text, password.text)

                    AppIconButton {
                        id: visibility

                        objectName: "passwordVisibilityButton"
                        anchors.right: parent.right
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: form.passwordHidden ? "visibility" : "visibility_off"
                        iconSize: 20
                        Accessible.name: form.passwordHidden ? Texts.auth.showPassword : Texts.auth.hidePassword
                        ToolTip.text: form.passwordHidden ? Texts.auth.showPassword : Texts.auth.hidePassword
                        ToolTip.visible: hovered
                        onClicked: form.togglePasswordVisibility()
                    }
                }

                Label {
                    objectName: "passwordError"
                    visible: form.passwordError !== ""
                    text: form.passwordError
                    textFormat: Text.PlainText
                    color: Theme.colorScheme.error
                    font: Theme.textTheme.bodySmall
                }

                ErrorBox {
                    objectName: "signInError"
                    Layout.fillWidth: true
                    text: view.current.errorMessage
                }

                AppElevatedButton {
                    objectName: "loginButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    pending: view.current.isPending
                    text: Texts.login
                    onClicked: form.submit(email.text, password.text)
                }

                Repeater {
                    model: view.current.serverSettingsPending ? [] : view.current.authenticationMethods

                    delegate: AppElevatedButton {
                        required property var modelData

                        Layout.fillWidth: true
                        Layout.preferredHeight: 48
                        text: Texts.auth.loginWith(modelData.displayName)
                        onClicked: form.loginWithMethod(modelData.loginUrl)
                    }
                }

                AppOutlinedButton {
                    objectName: "logoutFromOrganizationButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 44
                    iconName: "logout"
                    textColor: Theme.colorScheme.error
                    text: Texts.auth.logoutFromOrganization
                    onClicked: form.logoutFromOrganization()
                }
            }
        }
    }
}
