import QtQuick
import QtQuick.Controls
import Corvalund

// Asks before a link from a message opens a site away from the organization's server. It
// answers once, when it closes: true only through "Open"; "Cancel", a tap outside and Escape
// all answer false.
AppDialog {
    id: dialog

    // What the user is asked about: the link's host, or the whole link when it has none.
    property string address: ""
    property bool openChosen: false

    signal answered(bool open)

    objectName: "externalLinkDialog"
    title: Texts.externalLinkDialog.title
    width: Math.min(400, (dialog.parent ? dialog.parent.width : 400) - 32)

    onClosed: dialog.answered(dialog.openChosen)

    Label {
        objectName: "externalLinkAddress"
        width: parent.width
        wrapMode: Text.WrapAnywhere
        text: dialog.address
        textFormat: Text.PlainText
        color: Theme.colorScheme.onSurface
        font: Theme.textTheme.bodyMedium
    }

    buttons: [
        AppTextButton {
            objectName: "externalLinkCancel"
            text: Texts.externalLinkDialog.cancel
            onClicked: dialog.close()
        },
        AppElevatedButton {
            objectName: "externalLinkOpen"
            text: Texts.externalLinkDialog.open
            onClicked: {
                dialog.openChosen = true;
                dialog.close();
            }
        }
    ]
}
