import QtQuick
import QtQuick.Controls
import Corvalund

// A drop-down choice of the theme: the text field's filled decoration showing the current
// value, a down arrow that turns while open; the list opens as an AppMenu does (surface, menu
// radius, entries in on-surface, the current one in bold).
ComboBox {
    id: box

    readonly property var look: Theme.inputDecoration
    // The room at either side: a narrow box gives its value more of its width.
    property real sidePadding: box.look.paddingHorizontal

    leftPadding: box.sidePadding
    rightPadding: box.sidePadding + 28
    topPadding: box.look.paddingVertical
    bottomPadding: box.look.paddingVertical
    font: Theme.textTheme.bodyLarge

    // The entry's index, model and modelData come from the view's context.
    delegate: AppMenuItem {
        objectName: "comboBoxEntry_" + index
        width: ListView.view.width
        text: box.textRole ? (Array.isArray(box.model) ? modelData[box.textRole] : model[box.textRole]) : modelData
        font.weight: box.currentIndex === index ? Font.DemiBold : Font.Normal
        highlighted: box.highlightedIndex === index
        hoverEnabled: box.hoverEnabled
    }

    indicator: SvgIcon {
        x: box.width - width - box.sidePadding
        y: box.topPadding + (box.availableHeight - height) / 2
        name: "arrow_down"
        color: Theme.iconColors.regular
        size: 20
        rotation: box.popup.visible ? 180 : 0
        opacity: box.enabled ? 1 : 0.5
    }

    contentItem: Label {
        objectName: "comboBoxValue"
        verticalAlignment: Text.AlignVCenter
        text: box.displayText
        textFormat: Text.PlainText
        font: box.font
        color: Theme.colorScheme.onSurface
        opacity: box.enabled ? 1 : 0.5
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 40
        radius: box.look.radius
        color: box.look.fillColor
        border.color: box.activeFocus || box.popup.visible ? box.look.focusedBorderColor : box.look.borderColor
        border.width: box.activeFocus || box.popup.visible ? box.look.focusedBorderWidth : box.look.borderWidth
    }

    popup: Popup {
        y: box.height + 4
        width: box.width
        implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, 320)
        topPadding: 4
        bottomPadding: 4
        leftPadding: 0
        rightPadding: 0

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: box.popup.visible ? box.delegateModel : null
            currentIndex: box.highlightedIndex
            highlightMoveDuration: 0
            boundsBehavior: Flickable.StopAtBounds

            ScrollIndicator.vertical: ScrollIndicator {
            }
        }

        background: Rectangle {
            radius: Theme.menuRadius
            color: Theme.colorScheme.surface
            border.color: Theme.dividerColor
        }
    }

    HoverHandler {
        cursorShape: box.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
