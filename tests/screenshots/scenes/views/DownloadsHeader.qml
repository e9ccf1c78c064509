import QtQuick
import Corvalund
import Corvalund.DownloadFiles

// A conversation header's end as the downloads button sits in it, for the scenes and view
// tests of the downloads: `start()` asks the app-wide holder for each link of `hrefs`.
Rectangle {
    id: host

    property var hrefs: []

    function start() {
        for (const href of host.hrefs)
            App.downloadFilesCubit.startDownload(href);
    }

    objectName: "downloadsHost"
    color: Theme.pageBackground

    Rectangle {
        id: header

        width: parent.width
        height: 56
        color: Theme.colorScheme.surface

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            DownloadFilesButton {
                objectName: "downloadsButtonRoot"
                anchors.verticalCenter: parent.verticalCenter
            }

            AppIconButton {
                anchors.verticalCenter: parent.verticalCenter
                iconName: "call"
            }
        }
    }
}
