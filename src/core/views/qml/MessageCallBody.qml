import QtQuick
import QtQuick.Controls
import Corvalund

// The body of a call message: the word "Call" and the call's name, the last part of its link.
Row {
    id: body

    // The call's link, the first link of the message.
    required property string link

    objectName: "messageCallBody"
    spacing: 6

    Label {
        text: Texts.call.call
        font.family: Theme.textTheme.labelMedium.family
        font.weight: Theme.textTheme.labelMedium.weight
        font.pixelSize: 14
        color: Theme.readableOn(Theme.callGreen, Theme.messageColors.callBubble)
    }

    Label {
        objectName: "callName"
        text: ViewHelpers.meetingName(body.link)
        textFormat: Text.PlainText
        font.family: Theme.textTheme.bodyMedium.family
        font.weight: Theme.textTheme.bodyMedium.weight
        font.pixelSize: 14
        color: Theme.textColors.main
    }
}
