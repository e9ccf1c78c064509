import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Activity
import Corvalund.Chat
import Corvalund.MessageList

// An activity screen: an app bar with the screen's badge and title over its messages, newest at
// the bottom. Placeholder rows stand there until the first page has come, then the messages or
// the empty text. Older pages load as the list is scrolled up; nothing here marks a message
// read, and a message's row cannot reply or edit. A topic separator (and, on the mentions
// screen, a message's topic) opens the message's conversation.
Rectangle {
    id: screen

    required property ActivityMessagesCubit cubit
    required property string title
    required property string iconName
    required property color accent
    required property string emptyText
    property bool showTopic: false
    property bool canGoBack: false
    property double myUserId: App.profileCubit.state.hasUser ? App.profileCubit.state.userId : -1

    signal back

    color: Theme.pageBackground
    // The own id as the screen opens: a list filtered by sender asks with it for every page.
    Component.onCompleted: screen.cubit.open(screen.myUserId)

    CorvalundAppBar {
        id: appBar

        width: parent.width
        z: 1

        Item {
            width: screen.canGoBack ? 40 : 0
            height: 1
        }

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 30
                height: 30
                radius: 15
                color: screen.accent

                SvgIcon {
                    anchors.centerIn: parent
                    name: screen.iconName
                    size: 24
                    color: Theme.white
                }
            }

            Label {
                objectName: "activityTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: screen.title
                textFormat: Text.PlainText
                color: Theme.colorScheme.onSurface
                font: Theme.textTheme.titleLarge
            }
        }
    }

    AppIconButton {
        objectName: "activityBack"
        x: 8
        anchors.verticalCenter: appBar.verticalCenter
        z: 2
        visible: screen.canGoBack
        iconName: "arrow_back"
        Accessible.name: Texts.updatePage.back
        onClicked: screen.back()
    }

    Item {
        id: body

        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        MessagePlaceholders {
            objectName: "activityPlaceholders"
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.bottomMargin: 12
            visible: !screen.cubit.firstLoadDone
            mineEvery: 5
            order: MessageUIOrder.Single
        }

        Label {
            objectName: "activityEmpty"
            anchors.centerIn: parent
            visible: screen.cubit.firstLoadDone && screen.cubit.messages.count === 0
            text: screen.emptyText
            textFormat: Text.PlainText
            color: Theme.textColors.muted
            font: Theme.textTheme.bodyLarge
        }

        MessagesList {
            objectName: "activityMessages"
            anchors.fill: parent
            visible: screen.cubit.firstLoadDone && screen.cubit.messages.count > 0
            messages: screen.cubit.messages
            isLoadingMore: screen.cubit.isLoadingMore
            isFoundOldestMessage: false
            isFoundNewestMessage: true
            pagesForward: false
            showTopic: screen.showTopic
            myUserId: screen.myUserId
            reportsReads: false
            onLoadPrevious: screen.cubit.requestOlder()
        }
    }

    // On a page of its own the screen covers the shell and its error notice: a failed reaction
    // or delete from a message's menu is told here. In the pane the shell's notice shows it.
    Loader {
        anchors.fill: parent
        z: 3
        active: screen.canGoBack

        sourceComponent: ErrorSnackBar {
            objectName: "activityErrorSnackBar"
        }
    }
}
