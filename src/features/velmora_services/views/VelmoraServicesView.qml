pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Theme
import Corvalund.VelmoraServices

// The grid of services by state: placeholders while loading, the services once loaded, and
// "Error" with "Try again" after a failure. Pulled down, the grid loads again.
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

    BusyIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        visible: grid.verticalOvershoot < -20
        running: visible
    }

    Column {
        objectName: "servicesError"
        visible: view.failed
        anchors.centerIn: parent
        spacing: 12

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.error
            color: Theme.colorScheme.onSurface
        }
        Button {
            objectName: "tryAgain"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.tryAgain
            onClicked: view.cubit.loadServices()
        }
    }
}
