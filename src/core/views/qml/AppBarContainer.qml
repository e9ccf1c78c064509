import QtQuick

// Holds an app bar in a column of the height it needs; its preferred height is the given one,
// else 76.
Item {
    id: container

    default property alias bar: column.data
    property real preferredHeight: 76

    implicitHeight: container.preferredHeight

    Column {
        id: column

        width: container.width
    }
}
