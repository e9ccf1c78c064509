import QtQuick
import Corvalund
import Corvalund.Drafts

// The page of the route "/drafts" on narrow windows: its back arrow leaves the route.
DraftsView {
    objectName: "draftsPage"
    canGoBack: true
    onBack: App.router.pop()
}
