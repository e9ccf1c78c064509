import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Messenger

// Asks before a folder is deleted. While the deletion runs neither button can be pressed and
// "Delete" shows a small progress ring; the dialog closes when the request is over.
AppDialog {
    id: dialog

    required property MessengerViewState viewState
    property int folderIndex: -1
    property string folderTitle: ""
    // This dialog's request is running.
    property bool pending: false
    readonly property bool deleting: dialog.pending || dialog.viewState.folderDeleting

    objectName: "deleteFolderDialog"
    title: Texts.folders.deleteTitle
    closePolicy: dialog.deleting ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: 360

    Label {
        objectName: "deleteFolderText"
        width: parent.width
        wrapMode: Text.Wrap
        text: Texts.folders.deleteConfirm(dialog.folderTitle)
        textFormat: Text.PlainText
        color: Theme.colorScheme.onSurface
        font: Theme.textTheme.bodyMedium
    }

    buttons: [
        AppTextButton {
            objectName: "cancelDeleteFolder"
            text: Texts.folders.cancel
            enabled: !dialog.deleting
            onClicked: dialog.close()
        },
        AppElevatedButton {
            objectName: "confirmDeleteFolder"
            text: Texts.folders.delete
            fillColor: Theme.colorScheme.error
            textColor: Theme.colorScheme.onError
            pending: dialog.deleting
            onClicked: {
                dialog.pending = true;
                dialog.viewState.deleteFolder(dialog.folderIndex);
            }
        }
    ]

    Connections {
        target: dialog.viewState

        function onFolderActionFinished() {
            if (!dialog.pending)
                return;
            dialog.pending = false;
            if (dialog.opened)
                dialog.close();
        }
    }
}
