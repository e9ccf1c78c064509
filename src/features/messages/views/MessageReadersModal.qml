pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.Messages

// Who has read one message: a spinner until the readers arrive, then the count as the title
// over the readers in the server's order and "Cancel". It has a state holder of its own, asked
// once when the dialog is made; closing the dialog closes the holder.
AppDialog {
    id: dialog

    property double messageId: -1
    readonly property MessageReadersCubit cubit: App.factory.messageReadersCubit(dialog)
    readonly property bool loaded: dialog.cubit.state.isSuccess

    objectName: "messageReadersModal"
    width: 460
    height: 460
    padding: 16
    Component.onCompleted: {
        dialog.cubit.load(dialog.messageId);
        dialog.open();
    }
    onClosed: dialog.cubit.close()

    AppProgressIndicator {
        objectName: "messageReadersProgress"
        anchors.centerIn: parent
        visible: !dialog.loaded
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: dialog.loaded

        Label {
            objectName: "messageReadersTitle"
            Layout.fillWidth: true
            text: Texts.messageReadersTitle(dialog.cubit.state.count)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colorScheme.onSurface
            font: Theme.textTheme.titleMedium
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            Layout.preferredHeight: 1
            color: Theme.dividerColor
        }

        ListView {
            objectName: "messageReadersList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 12
            boundsBehavior: Flickable.StopAtBounds
            model: dialog.loaded ? dialog.cubit.readers : null

            delegate: RowLayout {
                id: row

                required property double userId
                required property string fullName
                required property string email
                required property string avatarUrl

                objectName: "messageReader_" + row.userId
                width: ListView.view.width
                spacing: 12

                UserAvatar {
                    size: 32
                    avatarUrl: row.avatarUrl
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Label {
                        objectName: "messageReaderName"
                        Layout.fillWidth: true
                        text: row.fullName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.colorScheme.onSurface
                        font: Theme.textTheme.bodyMedium
                    }

                    Label {
                        objectName: "messageReaderEmail"
                        Layout.fillWidth: true
                        text: row.email
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        // Secondary: on-surface, lighter, still 4.5:1 on the dialog.
                        color: Theme.colorScheme.onSurface
                        opacity: 0.7
                        font: Theme.textTheme.labelSmall
                    }
                }
            }
        }

        AppTextButton {
            objectName: "messageReadersCancel"
            Layout.alignment: Qt.AlignRight
            Layout.margins: 12
            text: Texts.externalLinkDialog.cancel
            onClicked: dialog.close()
        }
    }
}
