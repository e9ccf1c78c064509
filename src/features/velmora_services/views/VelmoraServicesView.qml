pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.Theme
import Corvalund.VelmoraServices

// The grid of services by state: placeholders while loading, the services once loaded, and a
// sentence of ours with "Try again" after a failure. Pulled down, the grid loads again.
Item {
    id: view

    required property VelmoraServicesCubit cubit
    readonly property bool failed: view.cubit.state.isError
    readonly property int sizeClass: ScreenSizes.currentSize(Window.width)
    // The width between the side margins; the grid runs one spacing further to the right, so
    // that every column, the last one too, is a tile and the spacing after it. A cell of exactly
    // a column's share could round to one column less: whole pixels are taken.
    readonly property real availableWidth: Math.max(view.width - 2 * 15, 0)
    readonly property int columns: view.cubit.columns(view.sizeClass, view.availableWidth)
    readonly property real cellWidth: Math.floor((view.availableWidth + 20) / view.columns)
    readonly property real tileWidth: Math.max(view.cellWidth - 20, 0)
    readonly property real tileHeight: view.tileWidth / view.cubit.tileAspectRatio(view.sizeClass)

    GridView {
        id: grid

        objectName: "servicesGrid"
        visible: !view.failed
        anchors.fill: parent
        anchors.leftMargin: 15
        anchors.rightMargin: 15 - 20
        topMargin: 20
        bottomMargin: 20
        clip: true
        cellWidth: view.cellWidth
        cellHeight: view.tileHeight + 20
        model: view.cubit.state.tiles
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (grid.verticalOvershoot < -60)
            view.cubit.loadServices()

        delegate: ServiceItem {
            required property var modelData

            width: view.tileWidth
            height: view.tileHeight
            service: modelData
            cubit: view.cubit
        }
    }

    AppProgressIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        width: 40
        height: 40
        visible: grid.verticalOvershoot < -20
    }

    Label {
        objectName: "servicesEmpty"
        visible: !view.failed && grid.count === 0
        anchors.centerIn: parent
        width: Math.min(420, view.width - 32)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: Texts.servicesPage.empty
        font: Theme.textTheme.bodyLarge
        color: Theme.textColors.secondary
    }

    // A failure of ours in words of ours: the error's own text is never shown.
    ColumnLayout {
        objectName: "servicesError"
        visible: view.failed
        anchors.centerIn: parent
        width: Math.min(420, view.width - 32)
        spacing: 8

        SvgIcon {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 8
            name: "cloud_off"
            size: 48
            color: Theme.iconColors.secondary
        }
        Label {
            objectName: "servicesErrorTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: Texts.servicesPage.loadFailed
            font: Theme.textTheme.titleMedium
            color: Theme.colorScheme.onSurface
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: Texts.servicesPage.loadFailedHint
            font: Theme.textTheme.bodyMedium
            color: Theme.textColors.secondary
        }
        AppElevatedButton {
            objectName: "tryAgain"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            text: Texts.tryAgain
            onClicked: view.cubit.loadServices()
        }
    }
}
