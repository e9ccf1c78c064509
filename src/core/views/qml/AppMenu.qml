import QtQuick
import QtQuick.Controls
import Corvalund

// A menu of the theme: the surface colour with a divider-coloured ring and the menu radius,
// 4 of padding above and below its entries (AppMenuItem; an Action placed in it becomes one).
Menu {
    id: menu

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
