import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.ChatCreation

// "New topic" of a channel: a name within the organization's channel-name limit; "Create"
// opens the channel's topic of that (trimmed) name. Nothing is sent: the topic comes into
// being with its first message.
CreationDialog {
    id: dialog

    required property double channelId
    readonly property int maxNameLength: dialog.dialogState.maxNameLength
    // No error before the first keystroke.
    property bool edited: false
    readonly property string problem: dialog.edited ? ChatCreationViews.nameProblem(nameField.text, dialog.maxNameLength) : ""

    objectName: "createTopicDialog"
    heading: Texts.topic.title
    width: Math.min(500, dialog.windowWidth - 32)
    height: Math.min(implicitHeight, 700)

    Label {
        text: Texts.topic.nameLabel
        color: Theme.colorScheme.onSurface
        font: Theme.textTheme.labelLarge
    }

    AppTextField {
        id: nameField

        objectName: "topicNameField"
        Layout.fillWidth: true
        placeholderText: Texts.topic.nameLabel
        onTextEdited: dialog.edited = true
    }

    Label {
        objectName: "topicNameError"
        Layout.fillWidth: true
        visible: dialog.problem !== ""
        text: dialog.problem === "empty" ? Texts.topic.nameRequired : Texts.channel.createDialog.maxLength(dialog.maxNameLength)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colorScheme.error
        font: Theme.textTheme.bodySmall
    }

    buttons: [
        AppTextButton {
            objectName: "createTopicCancel"
            text: Texts.groupChat.createDialog.cancel
            onClicked: dialog.close()
        },
        AppElevatedButton {
            objectName: "createTopicCreate"
            text: Texts.groupChat.createDialog.create
            onClicked: {
                dialog.edited = true;
                if (dialog.problem !== "")
                    return;
                const name = nameField.text.trim();
                const state = dialog.dialogState;
                dialog.close();
                state.openChannel(dialog.channelId, name);
            }
        }
    ]
}
