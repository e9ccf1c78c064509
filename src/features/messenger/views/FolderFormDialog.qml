import QtQuick
import QtQuick.Controls
import Corvalund

// Names a new folder, or renames one (folderIndex set); closes when the request is over.
Dialog {
    id: dialog

    required property MessengerViewState viewState
    property int folderIndex: -1
    property bool pending: false

    objectName: "folderFormDialog"
    title: dialog.folderIndex >= 0 ? Texts.folders.editFolder : Texts.folders.newFolder
    modal: true
    anchors.centerIn: parent
    width: 360
    onOpened: {
        nameField.text = dialog.folderIndex >= 0 ? dialog.viewState.folderTitle(dialog.folderIndex) : "";
        nameField.forceActiveFocus();
    }

    AppTextField {
        id: nameField

        objectName: "folderNameField"
        width: parent.width
        placeholderText: Texts.folders.folderName
    }

    footer: DialogButtonBox {
        AppTextButton {
            text: Texts.folders.cancel
            enabled: !dialog.pending
            onClicked: dialog.close()
        }

        AppElevatedButton {
            objectName: "saveFolderButton"
            text: dialog.folderIndex >= 0 ? Texts.folders.save : Texts.folders.create
            enabled: nameField.text.trim() !== ""
            pending: dialog.pending || dialog.viewState.folderSaving
            onClicked: {
                dialog.pending = true;
                const color = Theme.colorScheme.primary;
                if (dialog.folderIndex >= 0)
                    dialog.viewState.updateFolder(dialog.folderIndex, nameField.text.trim(), color);
                else
                    dialog.viewState.addFolder(nameField.text.trim(), color);
            }
        }
    }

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
