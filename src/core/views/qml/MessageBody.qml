import QtQuick
import QtQuick.Controls
import Corvalund

// A message's header (its sender and, where asked, its topic) over its content. A content taller
// than 500 px shows its first 500 px under a fade into the bubble, with a button that expands
// it; a new content starts collapsed again. The body is laid out once: whether it is long is
// read from the content's own height.
Column {
    id: body

    property bool showSenderName: true
    property bool isSkeleton: false
    property bool showTopic: false
    property double messageId: -1
    property string senderName: ""
    property string subject: ""
    property string content: ""
    property real maxWidth: 480
    property color bubbleColor: Theme.messageColors.incomingBubble
    property bool expanded: false
    // What the rendered content is made of. A row's model notifies every role when one changes
    // (a message read or starred): only a new key asks again, so the blocks, and a selection
    // in them, stay.
    readonly property string renderKey: body.isSkeleton ? "" : MessageRendering.generation + "/" + body.messageId + "/" + body.content
    // The rendered content: {blocks, plainText, firstLink}; asked again when the renderer's
    // inputs (theme, organization) change.
    property var rendered: null

    function render() {
        body.rendered = body.renderKey === "" ? null : MessageRendering.body(body.messageId, body.content);
    }
    readonly property bool isLong: html.implicitHeight > 500.5

    // The selected text of the content, "" when nothing is selected.
    signal selectedTextChanged(string text)
    signal topicActivated
    signal mentionActivated(double userId)

    objectName: "messageBody"
    spacing: 4
    onContentChanged: body.expanded = false
    onRenderKeyChanged: body.render()
    Component.onCompleted: body.render()

    Row {
        objectName: "messageHeader"
        visible: body.showSenderName
        spacing: 8

        Rectangle {
            visible: body.isSkeleton
            width: 80
            height: 10
            radius: 4
            color: Theme.colorScheme.surfaceContainerHighest
        }

        // Within the content's width together: a long name keeps at least the larger part of
        // it, the topic what is left (both elided).
        Label {
            id: senderName

            objectName: "senderName"
            visible: !body.isSkeleton
            text: body.senderName
            textFormat: Text.PlainText
            font: Theme.textTheme.titleSmall
            color: Theme.readableOn(Theme.colorScheme.primary, body.bubbleColor)
            elide: Text.ElideRight
            width: Math.min(implicitWidth, topicChip.visible ? Math.max(body.maxWidth * 0.6, body.maxWidth - 15 - topicLabel.implicitWidth) : body.maxWidth)
        }

        Row {
            id: topicChip

            objectName: "topicChip"
            visible: body.showTopic && body.subject !== ""
            spacing: 4
            anchors.verticalCenter: parent.verticalCenter

            Rectangle {
                width: 3
                height: 14
                radius: 1.5
                color: Theme.topicMark
                anchors.verticalCenter: parent.verticalCenter
            }

            Label {
                id: topicLabel

                text: "# " + body.subject
                textFormat: Text.PlainText
                elide: Text.ElideRight
                width: Math.max(0, Math.min(implicitWidth, body.maxWidth - (senderName.visible ? senderName.width + 8 : 0) - 7))
                font: Theme.textTheme.bodyMedium
                color: Theme.readableOn(Theme.textColors.muted, body.bubbleColor)

                ClickCursor {
                }

                TapHandler {
                    onTapped: body.topicActivated()
                }
            }
        }
    }

    Rectangle {
        visible: body.isSkeleton
        width: 150
        height: 14
        radius: 4
        color: Theme.colorScheme.surfaceContainerHighest
    }

    Item {
        id: frame

        objectName: "messageContent"
        visible: !body.isSkeleton
        width: Math.max(30, Math.min(body.maxWidth, html.naturalWidth))
        height: body.isLong && !body.expanded ? 500 : html.implicitHeight
        clip: true

        MessageHtml {
            id: html

            width: frame.width
            blocks: body.rendered ? body.rendered.blocks : []
            onSelectedTextChanged: text => body.selectedTextChanged(text)
            onMentionActivated: userId => body.mentionActivated(userId)
        }

        Rectangle {
            objectName: "collapseFade"
            anchors.fill: parent
            visible: body.isLong && !body.expanded
            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: "transparent"
                }
                GradientStop {
                    position: 0.7
                    color: "transparent"
                }
                GradientStop {
                    position: 1
                    color: Qt.rgba(body.bubbleColor.r, body.bubbleColor.g, body.bubbleColor.b, 0.98)
                }
            }
        }
    }

    AppElevatedButton {
        objectName: "expandButton"
        visible: !body.isSkeleton && body.isLong
        width: frame.width
        text: (body.expanded ? Texts.showLess : Texts.showMore).toUpperCase()
        font.bold: true
        fillColor: Theme.colorScheme.primaryContainer
        textColor: Theme.colorScheme.onPrimaryContainer
        onClicked: body.expanded = !body.expanded
    }
}
