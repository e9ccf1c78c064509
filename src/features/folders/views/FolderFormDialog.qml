pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.Folders
import Corvalund.Messenger

// Creates a folder, or renames and recolours one (folderIndex set): the name, one of the eight
// colours and a preview. Submitting hands the trimmed name and the chosen colour over; the
// dialog closes when that request is over, whatever its outcome.
AppDialog {
    id: dialog

    required property MessengerViewState viewState
    property int folderIndex: -1
    // This dialog's request is running.
    property bool pending: false
    readonly property bool editing: dialog.folderIndex >= 0

    function submit() {
        if (!form.canSubmit)
            return;
        dialog.pending = true;
        if (dialog.editing)
            dialog.viewState.updateFolder(dialog.folderIndex, form.trimmedName, form.color);
        else
            dialog.viewState.addFolder(form.trimmedName, form.color);
    }

    objectName: "folderFormDialog"
    width: Math.min((dialog.parent ? dialog.parent.width : 552) - 32, 520)
    padding: 0
    onAboutToShow: {
        const folder = dialog.editing ? dialog.viewState.folders[dialog.folderIndex] : null;
        if (folder)
            form.startFromColor(folder.title, folder.color);
        else
            form.startFrom("", form.colors[0]);
        nameField.text = form.name;
    }
    onOpened: nameField.forceActiveFocus()
    onClosed: nameField.focus = false

    FolderForm {
        id: form

        name: nameField.text
        saving: dialog.pending || dialog.viewState.folderSaving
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

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.leftMargin: 20
            spacing: 8

            Label {
                objectName: "folderFormTitle"
                Layout.fillWidth: true
                text: dialog.editing ? Texts.folders.editFolder : Texts.folders.newFolder
                elide: Text.ElideRight
                color: Theme.colorScheme.onSurface
                font: Theme.textTheme.titleMedium
            }

            AppTextButton {
                objectName: "cancelFolderForm"
                text: Texts.folders.cancel
                onClicked: dialog.close()
            }

            AppElevatedButton {
                objectName: "saveFolderButton"
                text: dialog.editing ? Texts.folders.save : Texts.folders.create
                enabled: form.canSubmit
                pending: form.saving
                onClicked: dialog.submit()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.dividerColor
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 20
            spacing: 12

            AppTextField {
                id: nameField

                objectName: "folderNameField"
                Layout.fillWidth: true
                placeholderText: Texts.folders.folderName
                onAccepted: dialog.submit()
            }

            Label {
                text: Texts.folders.folderColor
                color: Theme.colorScheme.onSurface
                opacity: 0.7
                font: Theme.textTheme.bodyMedium
            }

            Flow {
                Layout.fillWidth: true
                spacing: 12

                Repeater {
                    model: form.colors

                    Rectangle {
                        id: circle

                        required property int index
                        required property var modelData
                        // Read through chosenColor so that the mark follows every choice.
                        readonly property bool chosen: form.chosenColor >= 0 && form.isChosen(circle.modelData)

                        objectName: "folderColor_" + circle.index
                        width: 36
                        height: 36
                        radius: 18
                        color: form.toColor(circle.modelData)
                        border.width: circle.chosen ? 3 : 1
                        border.color: circle.chosen ? Theme.textColors.main : Theme.dividerColor

                        TapHandler {
                            cursorShape: Qt.PointingHandCursor
                            onTapped: form.chosenColor = circle.modelData
                        }
                    }
                }
            }

            Rectangle {
                objectName: "folderPreview"
                Layout.fillWidth: true
                implicitHeight: 48
                radius: 8
                color: Qt.rgba(form.color.r, form.color.g, form.color.b, 0.12)

                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10

                    SvgIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "folder"
                        color: form.color
                        size: 24
                    }

                    Label {
                        objectName: "folderPreviewText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: form.trimmedName !== "" ? form.trimmedName : Texts.folders.preview
                        textFormat: Text.PlainText
                        color: Theme.colorScheme.onSurface
                        font: Theme.textTheme.bodyLarge
                    }
                }
            }
        }
    }
}
