import QtQuick
import Corvalund

// The page of the routes that show the version choice.
UpdateView {
    cubit: App.updateCubit
    onBack: App.router.pop()
}
