import QtQuick
import QtQuick.Controls
import Corvalund

// A tool tip whose text is drawn plain: the style's own tool tip (and the attached ToolTip.text)
// guesses the format from the text, so a topic or a folder name holding a tag would be drawn,
// and its images fetched, as markup. Placed inside the item it explains, shown while `visible`.
ToolTip {
    id: tip

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.palette.toolTipText
    }
}
