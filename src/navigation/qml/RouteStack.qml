import QtQuick
import QtQuick.Controls
import Corvalund

// One navigator's pages, mirrored from the router: the router says what the stack holds, this
// view animates the change.
StackView {
    id: stack

    required property int navigator
    // The shell whose branch this navigator is; null for the root navigator.
    required property ShellLifecycle shell
    // The router's ids of the pages shown, bottom first.
    property var shownIds: []

    readonly property int fadeDuration: 300
    property Transition fadeIn: Transition {
        NumberAnimation {
            property: "opacity"
            from: 0
            to: 1
            duration: stack.fadeDuration
            easing.type: Easing.InOutCirc
        }
    }
    property Transition fadeOut: Transition {
        NumberAnimation {
            property: "opacity"
            from: 1
            to: 0
            duration: stack.fadeDuration
            easing.type: Easing.InOutCirc
        }
    }
    // The page underneath stays drawn while the other one fades.
    property Transition holdStill: Transition {
        PauseAnimation {
            duration: stack.fadeDuration
        }
    }
    property var defaults: ({})

    function useTransitions(kind) {
        const fade = kind === "fade";
        stack.pushEnter = fade ? stack.fadeIn : stack.defaults.pushEnter;
        stack.pushExit = fade ? stack.holdStill : stack.defaults.pushExit;
        stack.popEnter = fade ? stack.holdStill : stack.defaults.popEnter;
        stack.popExit = fade ? stack.fadeOut : stack.defaults.popExit;
        stack.replaceEnter = fade ? stack.fadeIn : stack.defaults.replaceEnter;
        stack.replaceExit = fade ? stack.holdStill : stack.defaults.replaceExit;
        return kind === "none" ? StackView.Immediate : StackView.Transition;
    }

    function pushPages(pages, from) {
        for (let i = from; i < pages.length; ++i) {
            const last = i === pages.length - 1;
            const operation = stack.useTransitions(pages[i].transition);
            stack.push(hostComponent, {
                "page": pages[i],
                "shell": stack.shell
            }, last ? operation : StackView.Immediate);
        }
    }

    function sync() {
        const pages = App.router.pages(stack.navigator);
        const shown = stack.shownIds;
        let common = 0;
        while (common < shown.length && common < pages.length && shown[common] === pages[common].id)
            ++common;
        if (common === shown.length && common === pages.length)
            return;
        const topPage = stack.currentItem;
        if (common === shown.length) {
            stack.pushPages(pages, common);
        } else if (common === pages.length) {
            const operation = stack.useTransitions(topPage.page.transition);
            if (common === 0)
                stack.clear(operation);
            else
                stack.pop(stack.get(common - 1), operation);
        } else {
            if (shown.length - common > 1)
                stack.pop(stack.get(common), StackView.Immediate);
            const single = pages.length - common === 1;
            const operation = stack.useTransitions(pages[common].transition);
            stack.replace(stack.currentItem, hostComponent, {
                "page": pages[common],
                "shell": stack.shell
            }, single ? operation : StackView.Immediate);
            stack.pushPages(pages, common + 1);
        }
        stack.shownIds = pages.map(page => page.id);
    }

    Component {
        id: hostComponent

        RoutePageHost {}
    }

    Connections {
        function onPagesChanged(navigator) {
            if (navigator === stack.navigator)
                stack.sync();
        }

        target: App.router
    }

    Component.onCompleted: {
        stack.defaults = {
            "pushEnter": stack.pushEnter,
            "pushExit": stack.pushExit,
            "popEnter": stack.popEnter,
            "popExit": stack.popExit,
            "replaceEnter": stack.replaceEnter,
            "replaceExit": stack.replaceExit
        };
        stack.sync();
    }
}
