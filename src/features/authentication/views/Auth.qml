import QtQuick
import Corvalund
import Corvalund.Authentication

// The sign-in page of the route "/auth".
AuthView {
}
