pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund

// The application log's own viewer: its in-memory history, newest first, always in the dark
// scheme of the selected palette.
Rectangle {
    id: screen

    readonly property var scheme: Theme.schemeOf(App.themeCubit.state.selectedPaletteId, true)
    readonly property LogHistoryModel history: App.logHistory

    color: screen.scheme.surface

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true

            Label {
                Layout.fillWidth: true
                text: Texts.logsView.applicationLog
                color: screen.scheme.onSurface
                font: Theme.textTheme.titleMedium
            }

            AppIconButton {
                objectName: "loggerClose"
                iconName: "close"
                iconColor: screen.scheme.onSurface
                Accessible.name: Texts.general.close
                ToolTip.visible: hovered
                ToolTip.text: Texts.general.close
                onClicked: App.router.pop()
            }
        }

        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            model: screen.history

            delegate: Column {
                id: row

                required property string time
                required property string kind
                required property string title
                required property string text

                width: ListView.view.width
                spacing: 2

                Label {
                    text: row.time + "  " + row.kind
                    textFormat: Text.PlainText
                    color: screen.scheme.onSurface
                    opacity: 0.7
                    font: Theme.textTheme.labelMedium
                }

                Label {
                    width: row.width
                    text: row.title
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    color: screen.scheme.onSurface
                    font: Theme.textTheme.bodyMedium
                }

                Label {
                    width: row.width
                    visible: row.text !== ""
                    text: row.text
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    color: screen.scheme.onSurface
                    opacity: 0.8
                    font: Theme.textTheme.bodySmall
                }
            }
        }
    }
}
