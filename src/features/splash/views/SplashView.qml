import QtQuick
import QtQuick.Controls
import Corvalund

// The product's name on the surface, fading in and springing to full size over 1500 ms.
Rectangle {
    id: view

    // The view has been shown; its owner starts the 3 s wait here.
    signal shownOnce

    color: Theme.colorScheme.surface

    Component.onCompleted: {
        intro.start();
        view.shownOnce();
    }

    Label {
        id: title

        objectName: "splashTitle"
        anchors.centerIn: parent
        // The splash title stays English in both languages.
        text: "Corvalund"
        color: Theme.colorScheme.onSurface
        font.family: Theme.fontFamily
        font.pixelSize: 48
        font.weight: Font.DemiBold
        font.letterSpacing: 1.5
        opacity: 0
        scale: 0.5
    }

    ParallelAnimation {
        id: intro

        NumberAnimation {
            target: title
            property: "opacity"
            from: 0
            to: 1
            duration: 1500
            easing.type: Easing.InCubic
        }

        NumberAnimation {
            target: title
            property: "scale"
            from: 0.5
            to: 1
            duration: 1500
            easing.type: Easing.OutElastic
            easing.amplitude: 1
            easing.period: 0.4
        }
    }
}
