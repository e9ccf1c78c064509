import QtQuick
import Corvalund
import Corvalund.Splash

// The route view of "/": the animated splash, which leads on to the server-address screen or
// the messenger once it has decided.
SplashView {
    id: splash

    readonly property SplashController controller: App.splashController(splash)

    onShownOnce: splash.controller.start()
    Component.onDestruction: splash.controller.stop()
}
