pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.ChatList
import Corvalund.Folders

// The folders of one chat: a box per folder (all but "All"), ticked where the chat is; "Save"
// hands the ticked folders over and closes. Closing otherwise discards the choice. Until the
// chat's folders are loaded only a progress indicator shows; when they cannot be loaded the
// dialog says so and offers no save.
AppDialog {
    id: dialog

    required property double chatId
    // The chat list's model of the row whose menu opened it: the chat's folders are those of
    // its state holder.
    required property ChatListModel chats

    objectName: "folderPickerDialog"
    width: 420
    padding: 0
    Component.onCompleted: {
        picker.startForChat(dialog.chats?.messenger ?? null, dialog.chatId);
        open();
    }

    SelectFoldersDialogState {
        id: picker

        onSaved: {
            if (dialog.opened)
                dialog.close();
        }
    }

    Item {
        implicitWidth: 420
        implicitHeight: picker.loaded ? content.implicitHeight : 200

        AppProgressIndicator {
            objectName: "folderPickerLoading"
            anchors.fill: parent
            visible: !picker.loaded
        }

        ColumnLayout {
            id: content

            anchors.fill: parent
            visible: picker.loaded
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 12
                Layout.leftMargin: 20

                Label {
                    Layout.fillWidth: true
                    text: Texts.folders.selectFolders
                    color: Theme.colorScheme.onSurface
                    font: Theme.textTheme.titleMedium
                }

                AppIconButton {
                    objectName: "folderPickerClose"
                    iconName: "close"
                    onClicked: dialog.close()
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.dividerColor
            }

            Label {
                objectName: "folderPickerError"
                visible: picker.loadFailed
                Layout.fillWidth: true
                Layout.margins: 20
                text: Texts.error
                color: Theme.colorScheme.error
                font: Theme.textTheme.bodyMedium
            }

            ListView {
                objectName: "folderPickerList"
                visible: !picker.loadFailed
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(contentHeight, 360)
                clip: true
                model: picker.folders
                boundsBehavior: Flickable.StopAtBounds

                delegate: AppCheckBox {
                    id: folderRow

                    required property var modelData

                    objectName: "folder_" + modelData.uuid
                    width: ListView.view.width
                    leftPadding: 20
                    rightPadding: 20
                    topPadding: 10
                    bottomPadding: 10
                    checked: picker.chosen.indexOf(modelData.uuid) >= 0
                    onToggled: picker.setChosen(modelData.uuid, checked)

                    background: Rectangle {
                        color: Theme.colorScheme.onSurface
                        opacity: folderRow.down ? 0.1 : (folderRow.hovered ? 0.05 : 0)
                    }

                    contentItem: Row {
                        leftPadding: folderRow.indicator.width + folderRow.spacing
                        spacing: 12

                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 14
                            height: 14
                            radius: 7
                            color: folderRow.modelData.tint
                        }

                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            width: folderRow.availableWidth - folderRow.indicator.width - folderRow.spacing - 26
                            text: folderRow.modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.colorScheme.onSurface
                            font: Theme.textTheme.bodyMedium
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.dividerColor
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                Layout.margins: 12
                spacing: 8

                AppTextButton {
                    objectName: "folderPickerCancel"
                    text: Texts.folders.cancel
                    onClicked: dialog.close()
                }

                AppElevatedButton {
                    objectName: "folderPickerSave"
                    text: Texts.folders.save
                    enabled: !picker.loadFailed && !picker.saving
                    pending: picker.saving
                    onClicked: picker.save()
                }
            }
        }
    }
}
