import QtQuick
import QtQuick.Dialogs
import Corvalund

// The desktop's file chooser for the composer's file pickers: it answers each request by its
// number with the chosen files or a cancel. One chooser at a time: a request that comes while
// it is open ends as cancelled.
Item {
    id: host

    required property FileDialogRequests requests
    property int requestId: -1

    function finish(accepted) {
        const id = host.requestId;
        host.requestId = -1;
        if (accepted)
            host.requests.accept(id, dialog.selectedFiles);
        else
            host.requests.cancel(id);
    }

    Connections {
        function onOpenRequested(requestId, nameFilters) {
            if (host.requestId >= 0) {
                host.requests.cancel(requestId);
                return;
            }
            host.requestId = requestId;
            dialog.nameFilters = nameFilters;
            dialog.open();
        }

        target: host.requests
    }

    FileDialog {
        id: dialog

        objectName: "fileDialog"
        fileMode: FileDialog.OpenFiles
        currentFolder: host.requests.startFolder
        onAccepted: host.finish(true)
        onRejected: host.finish(false)
    }
}
