import QtQuick
import Corvalund

// An app bar on the scheme's surface, 56 high; the title row centred when asked.
Rectangle {
    id: bar

    default property alias title: row.data
    property bool centerTitle: false

    implicitHeight: 56
    color: Theme.colorScheme.surface

    Row {
        id: row

        anchors.verticalCenter: parent.verticalCenter
        x: bar.centerTitle ? (bar.width - row.width) / 2 : 16
        spacing: 8
    }
}
