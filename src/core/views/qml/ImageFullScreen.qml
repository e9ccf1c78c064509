import QtQuick
import Corvalund

// A picture full screen, at "/image-full-screen": on black, contained at first, zoomed with the
// wheel or a pinch between its contained size and twice the size that covers the page, dragged
// to pan. Escape, the back arrow of the transparent bar at the top or a tap on the picture
// closes the page. The page loads the whole picture by its address; one a message showed at
// thumbnail size is fetched again at its own size. Opened from a picture shown in the window,
// the picture flies from there to its place on the page, and back when the page closes.
Rectangle {
    id: page

    // The picture's address, as the view that opened the page had it.
    required property string imageUrl
    // Where the picture was shown, in the window's coordinates; empty: nowhere to fly from.
    property rect heroRect
    readonly property bool hasHero: page.heroRect.width > 0 && page.heroRect.height > 0
    // 0: the picture stands where it was shown; 1: in its place on the page.
    property real flight: page.hasHero ? 0 : 1
    property bool closing: false
    // heroRect in the page's coordinates, taken when a flight starts.
    property rect heroLocal: page.heroRect

    // Flies the picture back to where it was shown, then leaves the page.
    function close() {
        if (page.closing)
            return;
        page.closing = true;
        if (!page.hasHero || !viewport.ready) {
            App.router.pop();
            return;
        }
        flyIn.stop();
        page.heroLocal = viewport.mapFromItem(null, page.heroRect);
        flyBack.start();
    }

    objectName: "imageFullScreen"
    color: Theme.black
    focus: true

    // Escape belongs to this page while it is shown, before any window-wide shortcut.
    Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape
    Keys.onEscapePressed: page.close()
    // Once the navigator has placed the page in the window: taken before, it would not reach.
    Component.onCompleted: Qt.callLater(page.forceActiveFocus)

    MediaImageRequest {
        id: request

        address: page.imageUrl
    }

    NumberAnimation {
        id: flyIn

        target: page
        property: "flight"
        to: 1
        duration: 300
        easing.type: Easing.InOutCubic
    }

    SequentialAnimation {
        id: flyBack

        NumberAnimation {
            target: page
            property: "flight"
            to: 0
            duration: 300
            easing.type: Easing.InOutCubic
        }
        ScriptAction {
            script: App.router.pop()
        }
    }

    Item {
        id: viewport

        readonly property real naturalWidth: request.imageSize.width
        readonly property real naturalHeight: request.imageSize.height
        readonly property bool ready: naturalWidth > 0 && naturalHeight > 0 && viewport.width > 0 && viewport.height > 0
        property real zoom: 1
        property real offsetX: 0
        property real offsetY: 0

        // Read when needed, not bound: a handler of `ready` runs before bindings on the same
        // values have caught up.
        function containScale() {
            return Math.min(viewport.width / viewport.naturalWidth, viewport.height / viewport.naturalHeight);
        }
        function maxScale() {
            return 2 * Math.max(viewport.width / viewport.naturalWidth, viewport.height / viewport.naturalHeight);
        }
        // The picture at `scale`, kept under the point (cx, cy) of the page, then held in view:
        // centred along a side it does not fill, its edges no further in than the page's.
        function zoomAt(scale, cx, cy) {
            if (!viewport.ready)
                return;
            const next = Math.max(viewport.containScale(), Math.min(viewport.maxScale(), scale));
            const fx = (cx - viewport.offsetX) / (viewport.naturalWidth * viewport.zoom);
            const fy = (cy - viewport.offsetY) / (viewport.naturalHeight * viewport.zoom);
            viewport.zoom = next;
            viewport.moveTo(cx - fx * viewport.naturalWidth * next, cy - fy * viewport.naturalHeight * next);
        }
        function moveTo(x, y) {
            const w = viewport.naturalWidth * viewport.zoom;
            const h = viewport.naturalHeight * viewport.zoom;
            viewport.offsetX = w <= viewport.width ? (viewport.width - w) / 2 : Math.min(0, Math.max(viewport.width - w, x));
            viewport.offsetY = h <= viewport.height ? (viewport.height - h) / 2 : Math.min(0, Math.max(viewport.height - h, y));
        }
        function reset() {
            if (!viewport.ready)
                return;
            viewport.zoom = viewport.containScale();
            viewport.moveTo(0, 0);
        }

        objectName: "imageFullScreenView"
        anchors.fill: parent
        clip: true
        onReadyChanged: {
            viewport.reset();
            if (viewport.ready && page.flight < 1 && !page.closing) {
                page.heroLocal = viewport.mapFromItem(null, page.heroRect);
                flyIn.start();
            }
        }
        onWidthChanged: viewport.reset()
        onHeightChanged: viewport.reset()

        Image {
            id: picture

            objectName: "imageFullScreenPicture"
            // Between where it was shown and its place here, as far as the flight has come.
            x: page.heroLocal.x + (viewport.offsetX - page.heroLocal.x) * page.flight
            y: page.heroLocal.y + (viewport.offsetY - page.heroLocal.y) * page.flight
            width: page.heroLocal.width + (viewport.naturalWidth * viewport.zoom - page.heroLocal.width) * page.flight
            height: page.heroLocal.height + (viewport.naturalHeight * viewport.zoom - page.heroLocal.height) * page.flight
            visible: viewport.ready
            source: request.source
            asynchronous: true
            smooth: true

            TapHandler {
                onTapped: page.close()
            }
        }

        WheelHandler {
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: event => viewport.zoomAt(viewport.zoom * Math.pow(1.2, event.angleDelta.y / 120), event.x, event.y)
        }

        PinchHandler {
            property real startZoom: 1

            target: null
            onActiveChanged: startZoom = viewport.zoom
            onUpdated: viewport.zoomAt(startZoom * activeScale, centroid.position.x, centroid.position.y)
        }

        DragHandler {
            property real startX: 0
            property real startY: 0

            target: null
            onActiveChanged: {
                startX = viewport.offsetX;
                startY = viewport.offsetY;
            }
            onTranslationChanged: viewport.moveTo(startX + activeTranslation.x, startY + activeTranslation.y)
        }
    }

    AppProgressIndicator {
        objectName: "imageFullScreenProgress"
        anchors.centerIn: parent
        visible: request.status === MediaImageRequest.Loading || (request.status === MediaImageRequest.Ready && picture.status !== Image.Ready)
    }

    // 20 pixels of space, then a transparent bar of 56 with the back arrow.
    Item {
        width: parent.width
        height: 76

        AppIconButton {
            objectName: "imageFullScreenBack"
            x: 10
            y: 20 + (56 - height) / 2
            iconName: "arrow_back"
            iconColor: Theme.white
            Accessible.name: Texts.updatePage.back
            onClicked: page.close()
        }
    }
}
