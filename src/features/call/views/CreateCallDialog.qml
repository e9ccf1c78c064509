import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.Call
import Corvalund.Theme

// Asks for the name of a new call and gives back its meeting link: "accepted" carries the link,
// Enter gives it without opening the call, "Create" gives it and opens the call.
AppDialog {
    id: dialog

    // Without trailing "/".
    required property string meetingAddress
    property bool startWithVideoMuted: true
    // The width class of this window picks the floating call window or the call page.
    property real windowWidth: parent ? parent.width : 0

    signal linkCreated(string link)

    function finish(openCall: bool) {
        const link = state.link(nameField.text);
        dialog.linkCreated(link);
        dialog.close();
        if (!openCall)
            return;
        if (ScreenSizes.currentSize(dialog.windowWidth) > 2)
            App.router.push("/call", link);
        else
            App.callCubit.openCall(link);
    }

    objectName: "createCallDialog"
    title: Texts.call.createCallDialog.title
    width: 350
    onOpened: nameField.forceActiveFocus()

    CreateCallDialogState {
        id: state

        meetingAddress: dialog.meetingAddress
        startWithVideoMuted: dialog.startWithVideoMuted
    }

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 8

        Label {
            text: Texts.call.createCallDialog.callName
            color: Theme.colorScheme.onSurface
            font: Theme.textTheme.labelLarge
        }

        AppTextField {
            id: nameField

            objectName: "callNameField"
            Layout.fillWidth: true
            placeholderText: state.randomName
            EnterKey.type: Qt.EnterKeyDone
            onAccepted: dialog.finish(false)
        }
    }

    buttons: [
        AppTextButton {
            objectName: "callCancel"
            text: Texts.call.createCallDialog.cancel
            onClicked: dialog.close()
        },
        AppElevatedButton {
            objectName: "callCreate"
            text: Texts.call.createCallDialog.create
            onClicked: dialog.finish(true)
        }
    ]
}
