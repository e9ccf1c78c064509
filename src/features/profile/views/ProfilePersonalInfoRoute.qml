import QtQuick
import Corvalund
import Corvalund.Profile
import Corvalund.Theme

// The page of the route "/profile-info" in the profile branch: its back arrow pops the branch's
// own pages; it has no panel to close.
ProfilePersonalInfoPage {
    id: route

    // The profile branch's navigator.
    readonly property int profileBranch: 4

    objectName: "personalInfoPage"
    wide: ScreenSizes.currentSize(route.Window.width) <= ScreenSizeClasses.ScreenSize.lTablet
    canClose: false
    onBack: {
        if (App.router.canPopNavigator(route.profileBranch))
            App.router.popNavigator(route.profileBranch);
    }
}
