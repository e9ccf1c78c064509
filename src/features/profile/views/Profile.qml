pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Profile
import Corvalund.Theme
import Corvalund.Update

// The profile branch page and the information panel's own-profile content: the settings list
// first; on wide windows its sub-pages open on this view's own navigator, so that they stay
// inside the panel.
Item {
    id: profileView

    // The window's width class decides, not the view's own width: the panel is narrow.
    property bool wide: ScreenSizes.currentSize(profileView.Window.width) <= ScreenSizeClasses.ScreenSize.lTablet
    property bool canClose: false

    signal closeRequested

    function popPage() {
        if (navigator.depth > 1)
            navigator.pop();
    }

    objectName: "profileView"
    clip: true

    StackView {
        id: navigator

        objectName: "profileNavigator"
        anchors.fill: parent
        initialItem: settingsPage
    }

    Component {
        id: settingsPage

        ProfileSettingsView {
            objectName: "profileSettings"
            wide: profileView.wide
            onCloseRequested: profileView.closeRequested()
            onOpenPage: route => {
                switch (route) {
                case "/personal-info":
                    navigator.push(personalInfoPage);
                    break;
                case "/version-choose":
                    navigator.push(versionPage);
                    break;
                case "/theme-settings":
                    navigator.push(themePage);
                    break;
                }
            }
        }
    }

    Component {
        id: personalInfoPage

        ProfilePersonalInfoPage {
            objectName: "personalInfoPage"
            wide: profileView.wide
            canClose: profileView.canClose
            onBack: profileView.popPage()
            onCloseRequested: profileView.closeRequested()
        }
    }

    Component {
        id: versionPage

        UpdateView {
            objectName: "profileVersionPage"
            cubit: App.updateCubit
            onBack: profileView.popPage()
        }
    }

    Component {
        id: themePage

        ThemeSettingsView {
            objectName: "profileThemePage"
            onBack: profileView.popPage()
        }
    }
}
