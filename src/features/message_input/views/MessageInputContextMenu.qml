pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Corvalund

// The composer field's own context menu: copy, cut and paste of plain text, then the four
// formats, always all seven.
AppMenu {
    id: menu

    required property TextArea field

    signal format(string marker)
    signal spoiler

    objectName: "composerContextMenu"
    // The field goes on being typed in once the menu is gone.
    onClosed: menu.field.forceActiveFocus()

    AppMenuItem {
        objectName: "composerCopy"
        text: Texts.contextMenu.copy
        onTriggered: menu.field.copy()
    }

    AppMenuItem {
        objectName: "composerCut"
        text: Texts.contextMenu.cut
        onTriggered: menu.field.cut()
    }

    AppMenuItem {
        objectName: "composerPaste"
        text: Texts.contextMenu.paste
        onTriggered: menu.field.paste()
    }

    AppMenuItem {
        objectName: "composerBold"
        text: Texts.contextMenu.bold
        iconName: "format_bold"
        onTriggered: menu.format("**")
    }

    AppMenuItem {
        objectName: "composerItalic"
        text: Texts.contextMenu.italic
        iconName: "format_italic"
        onTriggered: menu.format("*")
    }

    AppMenuItem {
        objectName: "composerStrikethrough"
        text: Texts.contextMenu.strikethrough
        iconName: "strikethrough_s"
        onTriggered: menu.format("~~")
    }

    AppMenuItem {
        objectName: "composerSpoiler"
        text: Texts.contextMenu.spoiler
        iconName: "spoiler"
        onTriggered: menu.spoiler()
    }
}
