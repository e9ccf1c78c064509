import QtQuick
import QtQuick.Controls
import Corvalund

// The text of a draft to change: three lines of it at a time. "Edit" hands the field's text
// over through `submitted`; closing otherwise changes nothing.
AppDialog {
    id: dialog

    property string content

    signal submitted(string text)

    objectName: "draftEditDialog"
    title: Texts.contextMenu.edit
    width: Math.min(480, (dialog.parent ? dialog.parent.width : 480) - 32)
    // Writing goes on after the text.
    onOpened: {
        field.cursorPosition = field.length;
        field.forceActiveFocus();
    }
    buttons: [
        AppTextButton {
            objectName: "draftEditClose"
            text: Texts.general.close
            onClicked: dialog.close()
        },
        AppTextButton {
            objectName: "draftEditSubmit"
            text: Texts.contextMenu.edit
            onClicked: {
                dialog.submitted(field.text);
                dialog.close();
            }
        }
    ]

    FontMetrics {
        id: metrics

        font: field.font
    }

    ScrollView {
        width: dialog.availableWidth
        implicitHeight: 3 * metrics.lineSpacing + field.topPadding + field.bottomPadding

        AppTextArea {
            id: field

            objectName: "draftEditField"
            text: dialog.content
            placeholderText: Texts.input.hint
            Accessible.name: Texts.input.hint
        }
    }
}
