import QtQuick
import QtWebEngine
import Corvalund
import Corvalund.Call

// The meeting page. Camera and microphone are granted to the meeting's own origin only, every
// other request is denied, and a main-frame navigation elsewhere opens in the system browser.
Item {
    id: root

    property string meetUrl
    property alias policy: policy
    readonly property alias webView: web

    CallWebViewPolicy {
        id: policy

        meetUrl: root.meetUrl
        displayName: App.profileCubit.state.fullName
    }

    WebEngineView {
        id: web

        objectName: "callWebView"
        anchors.fill: parent
        url: policy.address
        settings.javascriptEnabled: true
        settings.playbackRequiresUserGesture: false

        onFeaturePermissionRequested: function (securityOrigin, feature) {
            web.grantFeaturePermission(securityOrigin, feature, policy.grants(securityOrigin, root.featureOf(feature)));
        }
        onNavigationRequested: function (request) {
            if (!request.isMainFrame || policy.staysInView(request.url))
                return;
            request.action = WebEngineNavigationRequest.IgnoreRequest;
            policy.openExternally(request.url);
        }
        onNewWindowRequested: function (request) {
            policy.openExternally(request.requestedUrl);
        }
    }

    function featureOf(feature: int): int {
        switch (feature) {
        case WebEngineView.MediaAudioCapture:
            return CallWebViewPolicy.Microphone;
        case WebEngineView.MediaVideoCapture:
            return CallWebViewPolicy.Camera;
        case WebEngineView.MediaAudioVideoCapture:
            return CallWebViewPolicy.CameraAndMicrophone;
        default:
            return CallWebViewPolicy.Other;
        }
    }
}
