pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvalund

// The navigation shell: the five branches side by side, each with its own navigator, only the
// current one shown. The frame around them (bars, drawer, sign-in gating) comes with the shell.
Item {
    StackLayout {
        anchors.fill: parent
        currentIndex: App.router.currentBranch

        Repeater {
            model: 5

            RouteStack {
                required property int index

                navigator: index
            }
        }
    }

    // The call window over all of it, made when a call opens and dropped when it closes.
    Loader {
        anchors.fill: parent
        active: App.callCubit.state.isCallActive
        sourceComponent: DraggableResizableCallModal {
            meetUrl: App.callCubit.state.meetUrl
            isMinimized: App.callCubit.state.isMinimized
            isFullscreen: App.callCubit.state.isFullscreen
            hasDockRect: App.callCubit.state.hasDockRect
            dockRect: App.callCubit.state.dockRect
            onClose: App.callCubit.closeCall()
            onMinimize: App.callCubit.minimizeCall()
            onRestore: App.callCubit.restoreCall()
            onToggleFullscreen: App.callCubit.toggleFullscreen()
        }
    }
}
