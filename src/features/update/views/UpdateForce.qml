import QtQuick
import Corvalund
import Corvalund.Update

// The page of the routes that show the version choice.
UpdateView {
    cubit: App.updateCubit
    onBack: App.router.pop()
}
