pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Corvalund
import Corvalund.Authentication
import Corvalund.Call
import Corvalund.InfoPanel
import Corvalund.Organizations
import Corvalund.Theme

// The navigation shell's frame: the five branches, each with its own navigator, only the
// current one shown; the desktop top bar on wide windows and the bottom bar on narrow ones;
// the drawer on every width. Signed out, the sign-in view takes the branch's place; while the
// first data loads and the sign-in check is pending, only a progress indicator shows.
Rectangle {
    id: frame

    readonly property ShellLifecycle lifecycle: App.shellLifecycle(frame)
    readonly property bool narrow: ScreenSizes.currentSize(frame.width) > ScreenSizeClasses.ScreenSize.lTablet
    readonly property bool signedIn: App.authCubit.state.isAuthorized
    readonly property bool profilePanelShown: !frame.narrow && frame.signedIn && App.infoPanelCubit.state.status === InfoPanelStatuses.InfoPanelStatus.profileInfo
    readonly property bool progressOnly: frame.lifecycle.initialDataLoading && App.authCubit.state.isPending

    objectName: "scaffold"
    color: Theme.colorScheme.background

    Component.onCompleted: frame.lifecycle.start()
    Component.onDestruction: frame.lifecycle.stop()

    Connections {
        function onDrawerRequested() {
            drawer.open();
        }

        target: frame.lifecycle
    }

    AppProgressIndicator {
        objectName: "shellProgress"
        anchors.fill: parent
        visible: frame.progressOnly
    }

    ColumnLayout {
        anchors.fill: parent
        visible: !frame.progressOnly
        spacing: 4

        ScaffoldDesktopAppBar {
            objectName: "desktopTopBar"
            Layout.fillWidth: true
            visible: !frame.narrow
            currentIndex: App.router.currentBranch
            onBranchSelected: index => frame.lifecycle.goBranch(index)
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 4

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                StackLayout {
                    objectName: "branches"
                    anchors.fill: parent
                    visible: frame.signedIn
                    currentIndex: App.router.currentBranch

                    // The branches exist only while signed in: their pages load the
                    // organization's data as they are made, and are made afresh at every sign-in.
                    Repeater {
                        model: frame.signedIn ? 5 : 0

                        RouteStack {
                            required property int index

                            navigator: index
                            shell: frame.lifecycle
                        }
                    }
                }

                Loader {
                    objectName: "signInView"
                    anchors.fill: parent
                    active: !frame.signedIn
                    source: "qrc:/Corvalund/Authentication/views/Auth.qml"
                }
            }

            // The own profile beside every branch; the messenger's panel makes way for it. The
            // panel follows the app-wide status, which is the profile while it is shown.
            Loader {
                id: profilePanel

                objectName: "profilePanel"
                Layout.preferredWidth: 315
                Layout.fillHeight: true
                visible: active
                active: frame.profilePanelShown
                source: "qrc:/Corvalund/InfoPanel/views/InfoPanel.qml"
            }

            Connections {
                function onCloseRequested() {
                    App.infoPanelCubit.setInfoPanelState(InfoPanelStatuses.InfoPanelStatus.closed);
                }

                target: profilePanel.item
            }
        }

        AppBottomNavBar {
            objectName: "bottomBar"
            Layout.fillWidth: true
            visible: frame.narrow
            currentIndex: App.router.currentBranch
            avatarUrl: App.profileCubit.state.avatarUrl
            onBranchSelected: index => frame.lifecycle.goBranch(index)
        }
    }

    AppMobileDrawer {
        id: drawer

        objectName: "appMobileDrawer"
        narrow: frame.narrow
        onAddOrganizationRequested: addOrganization.open()
    }

    AddOrganizationOpener {
        id: addOrganization
    }

    ErrorSnackBar {
        objectName: "errorSnackBar"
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
