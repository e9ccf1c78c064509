pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.Profile

// The status editor: seven presets, an emoji choice and the text. Save hands the three values
// on through `saved`; closing otherwise sends nothing.
AppDialog {
    id: dialog

    property string statusText
    property string emojiName
    property string emojiCode

    signal saved(string statusText, string emojiName, string emojiCode)

    function save() {
        dialog.saved(editor.resultText(), editor.emojiName, editor.emojiCode);
        dialog.accept();
    }

    // A narrow window is narrower than the editor would be: the dialog keeps inside it.
    width: Math.min(implicitWidth, (parent ? parent.width : implicitWidth) - 32)
    title: Texts.status
    Component.onCompleted: editor.start(statusText, emojiName, emojiCode)

    StatusEditor {
        id: editor

        presetLabels: editor.presets.map(preset => Texts.profilePersonalInfo.statusDialog.presets[preset.key])
    }

    ScrollView {
        id: scroll

        width: dialog.availableWidth
        implicitWidth: 460
        implicitHeight: Math.min(content.implicitHeight, 520)

        ColumnLayout {
            id: content

            width: scroll.availableWidth
            spacing: 8

            Repeater {
                model: editor.presets

                ItemDelegate {
                    id: chip

                    required property var modelData
                    required property int index

                    objectName: "preset_" + modelData.key
                    Layout.fillWidth: true
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 8
                    bottomPadding: 8
                    highlighted: editor.selectedPreset === index
                    text: modelData.emoji + "  " + (editor.presetLabels[index] ?? "")
                    font: Theme.textTheme.bodyMedium
                    onClicked: editor.applyPreset(index)

                    // The chosen preset on primary at 16 %, the others a faint layer when hovered.
                    background: Rectangle {
                        radius: Theme.listTileRadius
                        color: chip.highlighted ? Theme.colorScheme.primary : Theme.colorScheme.onSurface
                        opacity: chip.highlighted ? 0.16 : (chip.down ? 0.1 : (chip.hovered ? 0.05 : 0))
                    }

                    contentItem: Label {
                        text: chip.text
                        textFormat: Text.PlainText
                        font: chip.font
                        color: Theme.colorScheme.onSurface
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                    }

                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Rectangle {
                    objectName: "emojiButton"
                    width: 40
                    height: 40
                    radius: 8
                    color: Theme.colorScheme.surfaceContainer

                    StatusEmoji {
                        anchors.centerIn: parent
                        emoji: editor.emoji
                    }

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: picker.open()
                    }

                    Popup {
                        id: picker

                        objectName: "emojiPicker"
                        y: parent.height
                        palette: dialog.palette

                        background: Rectangle {
                            radius: Theme.menuRadius
                            color: Theme.colorScheme.surface
                            border.color: Theme.dividerColor
                        }

                        Grid {
                            columns: 10
                            spacing: 4

                            Repeater {
                                model: editor.pickerEmojis

                                Label {
                                    id: choice

                                    required property var modelData

                                    text: modelData.emoji
                                    textFormat: Text.PlainText
                                    font.pixelSize: 24

                                    TapHandler {
                                        onTapped: {
                                            editor.chooseEmoji(choice.modelData.emoji, choice.modelData.emojiName);
                                            picker.close();
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                AppTextField {
                    objectName: "statusField"
                    Layout.fillWidth: true
                    text: editor.text
                    placeholderText: Texts.profilePersonalInfo.statusDialog.title
                    onTextEdited: editor.text = text
                    onAccepted: dialog.save()
                }
            }
        }
    }

    buttons: [
        AppTextButton {
            objectName: "statusCancel"
            text: Texts.profilePersonalInfo.statusDialog.cancel
            onClicked: dialog.reject()
        },
        AppElevatedButton {
            objectName: "statusSave"
            text: Texts.profilePersonalInfo.statusDialog.save
            onClicked: dialog.save()
        }
    ]
}
