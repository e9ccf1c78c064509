pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Corvalund

// The profile branch page and the information panel's own-profile content: the settings list
// first; on wide windows its sub-pages open on this view's own navigator.
Item {
    id: profileView

    property bool wide: true
    property bool canClose: false

    signal closeRequested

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
            wide: profileView.wide
            onCloseRequested: profileView.closeRequested()
            onOpenPage: route => {
                if (route === "/personal-info")
                    navigator.push(personalInfoPage);
                else
                    App.router.push(route === "/version-choose" ? "/force-update" : route);
            }
        }
    }

    Component {
        id: personalInfoPage

        ProfilePersonalInfoPage {
            objectName: "personalInfoPage"
            wide: profileView.wide
            canClose: profileView.canClose
            onBack: {
                if (navigator.depth > 1)
                    navigator.pop();
            }
            onCloseRequested: profileView.closeRequested()
        }
    }
}
