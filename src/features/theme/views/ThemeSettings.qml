import QtQuick
import Corvalund
import Corvalund.Theme

// The page of the route "/theme-settings": its back arrow leaves the route.
ThemeSettingsView {
    onBack: App.router.pop()
}
