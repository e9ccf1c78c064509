import QtQuick
import Corvalund
import Corvalund.Reactions

// The route view of "/reactions", also shown in the right-hand pane of a wide window: it makes the
// screen's state holder, which goes with it.
ReactionsView {
    id: route

    // In the pane: no back arrow; on its own page the arrow leaves the route.
    property bool inPane: false

    objectName: "reactionsRoute"
    cubit: App.factory.reactionsCubit(route)
    canGoBack: !route.inPane
    onBack: App.router.pop()
}
