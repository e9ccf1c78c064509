import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.Authentication
import Corvalund.Theme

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

    CorvalundAppBar {
        id: appBar

        width: parent.width
        centerTitle: Theme.appBarCenterTitle

        Label {
            text: Texts.organizations.addDialog.title
            font: Theme.textTheme.titleLarge
            color: Theme.colorScheme.onSurface
        }
    }

    ScrollView {
        anchors.fill: parent
        anchors.topMargin: appBar.height
        contentWidth: availableWidth

        Rectangle {
            id: card

            readonly property bool wide: ScreenSizes.currentSize(screen.width) <= ScreenSizeClasses.ScreenSize.lTablet

            width: Math.min(520, parent.width - 32)
            x: (parent.width - width) / 2
            y: Math.max(16, (screen.height - appBar.height - height) / 2)
            implicitHeight: column.implicitHeight + 2 * column.anchors.margins
            radius: 16
            color: card.wide ? Theme.colorScheme.surface : "transparent"
            border.color: card.wide ? Theme.dividerColor : "transparent"

            ColumnLayout {
                id: column

                anchors.fill: parent
                anchors.margins: card.wide ? 24 : 0
                spacing: 12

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

                OrganizationLinkField {
                    Layout.fillWidth: true
                    form: form
                    onSubmitted: form.submit()
                }

                ErrorBox {
                    objectName: "addressError"
                    Layout.fillWidth: true
                    text: screen.auth.state.addressError === "" ? "" : Texts.auth[screen.auth.state.addressError]
                }

                AppElevatedButton {
                    objectName: "addOrganizationButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 48
                    pending: form.submitting || screen.auth.state.pasteBaseUrlPending
                    enabled: form.canSubmit
                    text: Texts.organizations.addDialog.add
                    onClicked: form.submit()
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

                PublicServerTile {
                    Layout.fillWidth: true
                    logo: form.publicServerLogo
                    label: form.publicServerLabel !== "" ? form.publicServerLabel : Texts.auth.publicServer
                    onClicked: form.choosePublicServer()
                }
            }
        }
    }
}
