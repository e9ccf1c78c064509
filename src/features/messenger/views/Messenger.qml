import QtQuick
import Corvalund

// The page of the messenger branch: the messenger view and nothing else.
MessengerView {}
