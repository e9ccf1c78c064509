import QtQuick
import Corvalund

// The sign-in page of the route "/auth".
AuthView {
}
