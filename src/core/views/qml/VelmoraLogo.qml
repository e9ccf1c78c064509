import QtQuick

// The product logo in its natural size; a change of size animates.
Item {
    implicitWidth: logo.implicitWidth
    implicitHeight: logo.implicitHeight
    width: implicitWidth
    height: implicitHeight

    Behavior on width  {
        NumberAnimation {
            duration: 300
        }
    }

    Behavior on height  {
        NumberAnimation {
            duration: 300
        }
    }

    Image {
        id: logo

        anchors.centerIn: parent
        source: "qrc:/assets/images/velmora_logo.svg"
    }
}
