import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.ChatCreation
import Corvalund.DirectMessages

// "New channel": name, description, the announce and invite-only marks, and the members picked
// from the directory. "Create" sends them with the own user as the last subscriber; once the
// chat list holds the new channel the dialog closes and the channel opens. A refusal of the
// server stays shown until the next attempt.
CreationDialog {
    id: dialog

    readonly property DirectMessagesCubit directory: App.factory.directMessagesCubit(dialog)
    readonly property CreateChatCubit creation: dialog.dialogState.creation
    readonly property double ownId: App.profileCubit.state.hasUser ? App.profileCubit.state.userId : -1
    readonly property int maxNameLength: dialog.dialogState.maxNameLength
    readonly property int maxDescriptionLength: dialog.dialogState.maxDescriptionLength
    readonly property var status: dialog.creation.state.status
    readonly property bool canSubmit: ChatCreationViews.nameProblem(nameField.text, dialog.maxNameLength) === "" && ChatCreationViews.descriptionProblem(descriptionField.text, dialog.maxDescriptionLength) === ""
    // The problems shown under the fields: none until the field is typed into.
    property string nameProblem: ""
    property string descriptionProblem: ""
    // A failure that is no answer of the server (no connection): shown until the next attempt.
    property bool failed: false

    function submit() {
        dialog.nameProblem = ChatCreationViews.nameProblem(nameField.text, dialog.maxNameLength);
        dialog.descriptionProblem = ChatCreationViews.descriptionProblem(descriptionField.text, dialog.maxDescriptionLength);
        if (dialog.nameProblem !== "" || dialog.descriptionProblem !== "")
            return;
        dialog.failed = false;
        const subscribers = ChatCreationViews.withOwnId(users.selectedIds, dialog.ownId);
        dialog.dialogState.createChannel(announceBox.checked, descriptionField.text, inviteOnlyBox.checked, nameField.text, subscribers);
    }

    function lengthText(problem, emptyText, limit) {
        return problem === "empty" ? emptyText : problem === "tooLong" ? Texts.channel.createDialog.maxLength(limit) : "";
    }

    objectName: "createChannelDialog"
    heading: Texts.channel.createDialog.title
    width: Math.min(500, dialog.windowWidth - 32)
    height: dialog.narrow ? dialog.windowHeight - 32 : Math.min(implicitHeight, 900, dialog.windowHeight - 32)
    Component.onCompleted: {
        dialog.directory.load();
        dialog.directory.searchUsers("");
    }

    Connections {
        function onChannelCreated() {
            dialog.close();
        }

        function onCreationFailed() {
            dialog.failed = true;
        }

        target: dialog.dialogState
    }

    UserDirectoryModel {
        id: users

        directory: dialog.directory
        ownId: dialog.ownId
    }

    Flickable {
        objectName: "createChannelContent"
        Layout.fillWidth: true
        Layout.fillHeight: true
        implicitHeight: form.implicitHeight
        contentHeight: form.implicitHeight
        // Wide windows show it whole; narrow ones scroll it.
        interactive: dialog.narrow
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: form

            width: parent.width
            spacing: 8

            Label {
                text: Texts.channel.createDialog.nameLabel
                color: Theme.colorScheme.onSurface
                font: Theme.textTheme.labelLarge
            }

            AppTextField {
                id: nameField

                objectName: "channelNameField"
                Layout.fillWidth: true
                placeholderText: Texts.channel.createDialog.nameHint
                onTextEdited: dialog.nameProblem = ChatCreationViews.nameProblem(nameField.text, dialog.maxNameLength)
            }

            Label {
                objectName: "channelNameError"
                Layout.fillWidth: true
                visible: text !== ""
                text: dialog.status === CreateChatStates.CreateChatStatus.alreadyExistError ? Texts.channel.createDialog.nameTaken : dialog.lengthText(dialog.nameProblem, Texts.channel.createDialog.nameRequired, dialog.maxNameLength)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colorScheme.error
                font: Theme.textTheme.bodySmall
            }

            Label {
                Layout.topMargin: 4
                text: Texts.channel.createDialog.descriptionLabel
                color: Theme.colorScheme.onSurface
                font: Theme.textTheme.labelLarge
            }

            AppTextArea {
                id: descriptionField

                readonly property real lineHeight: descriptionMetrics.height

                objectName: "channelDescriptionField"
                Layout.fillWidth: true
                // Two lines at least, three at most.
                Layout.preferredHeight: Math.min(Math.max(contentHeight, 2 * lineHeight), 3 * lineHeight) + topPadding + bottomPadding
                clip: true
                placeholderText: Texts.channel.createDialog.descriptionHint
                onTextChanged: {
                    if (activeFocus)
                        dialog.descriptionProblem = ChatCreationViews.descriptionProblem(descriptionField.text, dialog.maxDescriptionLength);
                }

                FontMetrics {
                    id: descriptionMetrics

                    font: descriptionField.font
                }
            }

            Label {
                objectName: "channelDescriptionError"
                Layout.fillWidth: true
                visible: text !== ""
                text: dialog.lengthText(dialog.descriptionProblem, "", dialog.maxDescriptionLength)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colorScheme.error
                font: Theme.textTheme.bodySmall
            }

            AppCheckBox {
                id: announceBox

                objectName: "announceBox"
                Layout.fillWidth: true
                leftPadding: 0
                text: Texts.channel.createDialog.announce
            }

            AppCheckBox {
                id: inviteOnlyBox

                objectName: "inviteOnlyBox"
                Layout.fillWidth: true
                leftPadding: 0
                text: Texts.channel.createDialog.inviteOnly
            }

            UserPickerList {
                objectName: "channelMembers"
                Layout.fillWidth: true
                Layout.topMargin: 4
                users: users
                checkable: true
                listHeight: dialog.narrow ? 300 : 500
                searchHint: Texts.groupChat.createDialog.searchUsers
                emptyText: Texts.groupChat.createDialog.noUsersFound
                onUserTapped: userId => users.toggle(userId)
            }

            Label {
                objectName: "channelCreateError"
                Layout.fillWidth: true
                visible: text !== ""
                text: dialog.status === CreateChatStates.CreateChatStatus.error ? dialog.creation.state.message : dialog.failed ? Texts.error : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colorScheme.error
                font: Theme.textTheme.bodyMedium
            }
        }
    }

    buttons: [
        AppTextButton {
            objectName: "createChannelCancel"
            text: Texts.groupChat.createDialog.cancel
            onClicked: dialog.close()
        },
        AppElevatedButton {
            objectName: "createChannelCreate"
            text: Texts.groupChat.createDialog.create
            pending: dialog.status === CreateChatStates.CreateChatStatus.pending
            enabled: dialog.canSubmit && !pending
            onClicked: dialog.submit()
        }
    ]
}
