import QtQuick
import QtQuick.Controls
import Corvalund

// A menu of the theme: the surface colour with a divider-coloured ring and the menu radius,
// 4 of padding above and below its entries (AppMenuItem; an Action placed in it becomes one),
// 220 wide or as wide as its widest entry.
Menu {
    id: menu

    // The widest shown entry's own width: the menu grows to it.
    readonly property real widestEntry: {
        let widest = 0;
        for (let i = 0; i < menu.count; ++i) {
            const entry = menu.itemAt(i);
            if (entry && entry.visible)
                widest = Math.max(widest, entry.implicitWidth);
        }
        return widest;
    }

    implicitWidth: Math.max(menu.implicitBackgroundWidth + menu.leftInset + menu.rightInset, menu.widestEntry + menu.leftPadding + menu.rightPadding)
    topPadding: 4
    bottomPadding: 4
    font: Theme.textTheme.bodyMedium

    palette.window: Theme.colorScheme.surface
    palette.windowText: Theme.colorScheme.onSurface
    palette.text: Theme.colorScheme.onSurface
    palette.buttonText: Theme.colorScheme.onSurface

    delegate: AppMenuItem {
    }

    background: Rectangle {
        implicitWidth: 220
        radius: Theme.menuRadius
        color: Theme.colorScheme.surface
        border.color: Theme.dividerColor
    }
}
