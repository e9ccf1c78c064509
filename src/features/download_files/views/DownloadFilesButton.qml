import QtQuick
import Corvalund
import Corvalund.DownloadFiles

// The downloads button of the conversation headers: nothing until the first download, then the
// download icon (muted while downloads run, green once one completed) with the ring of the
// newest download under way, a green check for a second after each completion, and a bounce
// when a link already in the list is asked for again. It opens the list of downloads below it.
Item {
    id: button

    property DownloadFilesCubit cubit: App.downloadFilesCubit
    readonly property var current: button.cubit.state
    readonly property color green: Theme.callGreen

    // On for a second after a completion.
    property bool doneMark: false
    // What the reactions last saw, from the state the button was made with.
    property bool seenFinished: true
    property int seenTick: 0

    // Opens the list of downloads (also for tests and scenes).
    function openPopup() {
        popup.open();
    }

    function react() {
        const next = button.cubit.state;
        if (next.duplicateRequestTick !== button.seenTick) {
            button.seenTick = next.duplicateRequestTick;
            bounce.restart();
        }
        if (next.isFinished === button.seenFinished)
            return;
        button.seenFinished = next.isFinished;
        doneTimer.stop();
        button.doneMark = next.isFinished && !next.isEmpty;
        if (button.doneMark)
            doneTimer.start();
    }

    visible: !button.current.isEmpty
    implicitWidth: button.visible ? iconButton.implicitWidth : 0
    implicitHeight: button.visible ? iconButton.implicitHeight : 0
    transformOrigin: Item.Center

    Component.onCompleted: {
        button.seenFinished = button.cubit.state.isFinished;
        button.seenTick = button.cubit.state.duplicateRequestTick;
    }

    Connections {
        target: button.cubit

        function onStateChanged() {
            button.react();
        }
    }

    Timer {
        id: doneTimer

        interval: 1000
        onTriggered: button.doneMark = false
    }

    SequentialAnimation {
        id: bounce

        NumberAnimation {
            target: button
            property: "scale"
            from: 1
            to: 1.15
            duration: 210
            easing.type: Easing.OutQuad
        }

        NumberAnimation {
            target: button
            property: "scale"
            to: 1
            duration: 210
            easing.type: Easing.InQuad
        }
    }

    AppProgressRing {
        objectName: "downloadFilesRing"
        anchors.centerIn: parent
        visible: button.current.showsProgress
        value: button.current.newestProgress
        size: iconButton.implicitWidth
        strokeWidth: 2.5
    }

    AppIconButton {
        id: iconButton

        objectName: "downloadFilesButton"
        anchors.centerIn: parent
        Accessible.name: Texts.downloadFiles.title
        onClicked: popup.open()

        contentItem: Item {
            implicitWidth: 24
            implicitHeight: 24

            SvgIcon {
                objectName: "downloadFilesIcon"
                anchors.centerIn: parent
                name: "download"
                size: 24
                color: button.current.isFinished ? button.green : Theme.textColors.muted
                opacity: button.doneMark ? 0 : 1
                scale: button.doneMark ? 0.5 : 1

                Behavior on opacity  {
                    NumberAnimation {
                        duration: 250
                        easing.type: Easing.InOutQuad
                    }
                }

                Behavior on scale  {
                    NumberAnimation {
                        duration: 250
                        easing.type: Easing.InOutQuad
                    }
                }
            }

            SvgIcon {
                objectName: "downloadFilesDone"
                anchors.horizontalCenter: parent.horizontalCenter
                y: button.doneMark ? 0 : -24
                name: "check"
                size: 24
                color: button.green
                opacity: button.doneMark ? 1 : 0
                scale: button.doneMark ? 1 : 0.5

                Behavior on y  {
                    NumberAnimation {
                        duration: 250
                        easing.type: Easing.InOutBounce
                    }
                }

                Behavior on scale  {
                    NumberAnimation {
                        duration: 250
                        easing.type: Easing.OutElastic
                    }
                }

                Behavior on opacity  {
                    NumberAnimation {
                        duration: 250
                    }
                }
            }
        }
    }

    DownloadFilesPopup {
        id: popup

        cubit: button.cubit
        parent: iconButton
        x: iconButton.width - popup.width
        y: iconButton.height + 4
    }
}
