import QtQuick
import Corvalund
import Corvalund.Starred

// The route view of "/starred", also shown in the right-hand pane of a wide window: it makes the
// screen's state holder, which goes with it.
StarredView {
    id: route

    // In the pane: no back arrow; on its own page the arrow leaves the route.
    property bool inPane: false

    objectName: "starredRoute"
    cubit: App.factory.starredCubit(route)
    canGoBack: !route.inPane
    onBack: App.router.pop()
}
