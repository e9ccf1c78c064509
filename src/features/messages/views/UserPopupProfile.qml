pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.Messages

// The card of a mentioned user: avatar, full name and e-mail address, and "Open chat". The user
// is fetched once, when the card is made; until then the card is drawn as skeleton shapes the
// size of a placeholder user's texts, and after a failed fetch it says so. Only a fetched user
// can be written to.
ColumnLayout {
    id: card

    property double userId: -1
    readonly property UserPopupProfileState profile: App.userPopupProfile(card)
    readonly property bool skeleton: card.profile.loading

    component Bone: Rectangle {
        radius: 4
        color: Theme.colorScheme.surfaceContainerHighest
    }

    // "Open chat" was chosen: the popup is to close.
    signal closeRequested

    objectName: "userPopupProfile"
    spacing: 0
    Component.onCompleted: card.profile.start(card.userId)

    Item {
        implicitWidth: avatar.implicitWidth
        implicitHeight: avatar.implicitHeight

        UserAvatar {
            id: avatar

            objectName: "userPopupAvatar"
            visible: !card.skeleton
            avatarUrl: card.profile.avatarUrl
        }

        Bone {
            objectName: "userPopupSkeleton"
            anchors.fill: parent
            visible: card.skeleton
            radius: width / 2
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.topMargin: 4
        implicitHeight: name.implicitHeight
        visible: !card.profile.failed

        TextEdit {
            id: name

            objectName: "userPopupName"
            width: parent.width
            visible: !card.skeleton
            text: card.profile.fullName
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.family: Theme.textTheme.bodyMedium.family
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.colorScheme.onSurface
            selectionColor: Theme.colorScheme.primary
            selectedTextColor: Theme.colorScheme.onPrimary
        }

        Bone {
            anchors.verticalCenter: parent.verticalCenter
            visible: card.skeleton
            width: Math.min(name.contentWidth, parent.width)
            height: name.contentHeight * 0.7
        }
    }

    Item {
        Layout.fillWidth: true
        implicitHeight: email.implicitHeight
        visible: !card.profile.failed

        TextEdit {
            id: email

            objectName: "userPopupEmail"
            width: parent.width
            visible: !card.skeleton
            text: card.profile.email
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            font: Theme.textTheme.bodySmall
            color: Theme.colorScheme.onSurface
            selectionColor: Theme.colorScheme.primary
            selectedTextColor: Theme.colorScheme.onPrimary
        }

        Bone {
            anchors.verticalCenter: parent.verticalCenter
            visible: card.skeleton
            width: Math.min(email.contentWidth, parent.width)
            height: email.contentHeight * 0.7
        }
    }

    Label {
        objectName: "userPopupError"
        Layout.fillWidth: true
        Layout.topMargin: 4
        visible: card.profile.failed
        text: Texts.error
        wrapMode: Text.Wrap
        color: Theme.readableOn(Theme.colorScheme.error, Theme.colorScheme.surface)
        font: Theme.textTheme.bodyMedium
    }

    AppOutlinedButton {
        id: openChat

        objectName: "userPopupOpenChat"
        Layout.fillWidth: true
        Layout.topMargin: 12
        enabled: card.profile.canOpenChat
        text: Texts.openChat
        textColor: Theme.readableOn(Theme.primaryText, Theme.colorScheme.surface)
        topPadding: 8
        bottomPadding: 8
        onClicked: {
            card.profile.openDirectChat(card.Window.width);
            card.closeRequested();
        }

        background: Rectangle {
            radius: 6
            color: openChat.down ? Qt.tint(Theme.colorScheme.surface, Qt.rgba(Theme.colorScheme.primary.r, Theme.colorScheme.primary.g, Theme.colorScheme.primary.b, 0.12)) : Theme.colorScheme.surface
            border.width: 1
            border.color: Theme.dividerColor
            opacity: openChat.enabled ? 1 : 0.5
        }

        contentItem: Item {
            implicitWidth: content.implicitWidth
            implicitHeight: content.implicitHeight

            Row {
                id: content

                anchors.centerIn: parent
                spacing: 8
                opacity: openChat.enabled ? 1 : 0.5

                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: openChat.text
                    textFormat: Text.PlainText
                    font.family: Theme.textTheme.labelLarge.family
                    font.pixelSize: Theme.textTheme.labelLarge.pixelSize
                    font.weight: Font.Medium
                    color: openChat.textColor
                }

                SvgIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chat_bubble"
                    size: 14
                    color: openChat.textColor
                }
            }
        }
    }
}
