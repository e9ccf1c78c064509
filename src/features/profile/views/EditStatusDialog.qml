pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.Profile

// The status editor: seven presets, an emoji choice and the text. Save hands the three values
// on through `saved`; closing otherwise sends nothing.
Dialog {
    id: dialog

    property string statusText
    property string emojiName
    property string emojiCode

    signal saved(string statusText, string emojiName, string emojiCode)

    function save() {
        dialog.saved(editor.resultText(), editor.emojiName, editor.emojiCode);
        dialog.accept();
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    // A narrow window is narrower than the editor would be: the dialog keeps inside it.
    width: Math.min(implicitWidth, (parent ? parent.width : implicitWidth) - 32)
    modal: true
    title: Texts.status
    standardButtons: Dialog.NoButton
    // A popup lives in the window's overlay, outside the page: it is given the theme's colours
    // itself, and its controls (chips, field, buttons) follow them.
    palette.window: Theme.colorScheme.surface
    palette.windowText: Theme.colorScheme.onSurface
    palette.base: Theme.colorScheme.surfaceContainer
    palette.text: Theme.colorScheme.onSurface
    palette.button: Theme.colorScheme.surfaceContainerHighest
    palette.buttonText: Theme.colorScheme.onSurface
    palette.dark: Theme.colorScheme.primary
    palette.brightText: Theme.colorScheme.onPrimary
    palette.highlight: Theme.colorScheme.primary
    palette.highlightedText: Theme.colorScheme.onPrimary
    palette.placeholderText: Theme.textColors.secondary
    palette.mid: Theme.dividerColor
    Component.onCompleted: editor.start(statusText, emojiName, emojiCode)

    background: Rectangle {
        radius: Theme.dialogRadius
        color: Theme.colorScheme.surface
    }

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

                Button {
                    id: chip

                    required property var modelData
                    required property int index

                    objectName: "preset_" + modelData.key
                    highlighted: editor.selectedPreset === index
                    text: modelData.emoji + "  " + (editor.presetLabels[index] ?? "")
                    onClicked: editor.applyPreset(index)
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
                            color: Theme.colorScheme.surfaceContainer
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

                TextField {
                    objectName: "statusField"
                    Layout.fillWidth: true
                    text: editor.text
                    placeholderText: Texts.profilePersonalInfo.statusDialog.title
                    onTextEdited: editor.text = text
                    onAccepted: dialog.save()
                }
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight

                Button {
                    objectName: "statusCancel"
                    text: Texts.profilePersonalInfo.statusDialog.cancel
                    onClicked: dialog.reject()
                }

                Button {
                    objectName: "statusSave"
                    text: Texts.profilePersonalInfo.statusDialog.save
                    onClicked: dialog.save()
                }
            }
        }
    }
}
