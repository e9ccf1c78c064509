import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.VelmoraServices

// The page of "/all-services": an app bar over the services, with a state holder of its own
// that lives as long as the page.
Rectangle {
    id: page

    readonly property VelmoraServicesCubit cubit: App.factory.velmoraServicesCubit(page)

    color: Theme.colorScheme.surface
    Component.onCompleted: page.cubit.loadServices()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            Layout.fillWidth: true

            RowLayout {
                anchors.fill: parent

                ToolButton {
                    text: "\u2190"
                    onClicked: App.router.pop()
                }
                Label {
                    Layout.fillWidth: true
                    text: Texts.velmoraServices.allServices
                    font: Theme.textTheme.titleLarge
                    color: Theme.colorScheme.onSurface
                }
            }
        }

        VelmoraServicesView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            cubit: page.cubit
        }
    }
}
