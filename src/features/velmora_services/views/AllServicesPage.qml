import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.VelmoraServices

// The page of "/all-services": an app bar over the services, with a state holder of its own
// that lives as long as the page.
Rectangle {
    id: page

    readonly property VelmoraServicesCubit cubit: App.factory.velmoraServicesCubit(page)

    color: Theme.pageBackground
    Component.onCompleted: page.cubit.loadServices()

    CorvalundAppBar {
        id: appBar

        width: parent.width
        z: 1

        AppIconButton {
            objectName: "servicesBack"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow_back"
            Accessible.name: Texts.updatePage.back
            onClicked: App.router.pop()
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.velmoraServices.allServices
            font: Theme.textTheme.titleLarge
            color: Theme.colorScheme.onSurface
        }
    }

    VelmoraServicesView {
        anchors.fill: parent
        anchors.topMargin: appBar.height
        cubit: page.cubit
    }
}
