import QtQuick
import Corvalund
import Corvalund.Mentions

// The route view of "/mentions", also shown in the right-hand pane of a wide window: it makes the
// screen's state holder, which goes with it.
MentionsView {
    id: route

    // In the pane: no back arrow; on its own page the arrow leaves the route.
    property bool inPane: false

    objectName: "mentionsRoute"
    cubit: App.factory.mentionsCubit(route)
    canGoBack: !route.inPane
    onBack: App.router.pop()
}
