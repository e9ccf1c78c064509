import QtQuick
import Corvalund

// Holds one page of a navigator: the route's view with the values the route gives it, a
// placeholder with the route's name while that view does not exist, or nothing where the route
// builds an empty box.
Item {
    id: host

    // The router's description of the page (Router.pages).
    required property var page
    // The shell of the navigator, handed to a page that takes it; null outside the shell.
    required property ShellLifecycle shell
    readonly property bool collapsed: host.page.empty || (host.page.collapsesOnWide && App.router.wideWindow)

    // What the route's view is given: the route's values, and the shell when the view takes it.
    function viewProperties() {
        if (!host.page.takesShell)
            return host.page.properties;
        return Object.assign({
                "shell": host.shell
            }, host.page.properties);
    }

    // "route" and the route's name: a handle for tests and the screenshot scenes.
    objectName: "route" + host.page.name

    Loader {
        objectName: "routeContent"
        anchors.fill: parent
        active: !host.collapsed

        Component.onCompleted: {
            if (host.page.component !== "")
                setSource(host.page.component, host.viewProperties());
            else
                setSource(Qt.resolvedUrl("PlaceholderPage.qml"), {
                    "routeName": host.page.name
                });
        }
    }
}
