import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.DownloadFiles

// The list of downloads under the downloads button: every download of the run, oldest first;
// a saved file opens, a failed download starts again.
Popup {
    id: popup

    property DownloadFilesCubit cubit: App.downloadFilesCubit

    objectName: "downloadFilesPopup"
    width: 240
    height: Math.min(260, (list.count === 0 ? empty.implicitHeight + 40 : list.contentHeight) + popup.topPadding + popup.bottomPadding)
    padding: 0
    topPadding: 4
    bottomPadding: 4
    margins: 8
    palette.window: Theme.colorScheme.surface

    background: Rectangle {
        radius: Theme.menuRadius
        color: Theme.colorScheme.surface
        border.color: Theme.dividerColor
    }

    Text {
        id: empty

        objectName: "downloadFilesEmpty"
        anchors.centerIn: parent
        visible: list.count === 0
        text: Texts.downloadFiles.empty
        font: Theme.textTheme.bodyMedium
        color: Theme.textColors.muted
    }

    ListView {
        id: list

        objectName: "downloadFilesList"
        anchors.fill: parent
        clip: true
        model: popup.cubit.files
        boundsBehavior: Flickable.StopAtBounds

        delegate: DownloadFileRow {
            width: ListView.view.width
            onOpenRequested: path => popup.cubit.openFile(path)
            onRetryRequested: href => popup.cubit.retry(href)
        }
    }
}
