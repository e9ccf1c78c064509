import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import Corvalund
import Corvalund.Chat
import Corvalund.ChatList
import Corvalund.MessageList

// The messages of a conversation or of an activity screen, the newest at the bottom and the
// list growing upward into the past. It opens on the message asked for, else on where unread
// reading starts, else on the newest; asks its owner for an older page at the top and a newer
// one at the bottom of what is loaded; reports unread messages once more than half of one is
// in view; shows a day chip while scrolling and a button down to the newest. Messages, paging
// and actions belong to the owner.
Item {
    id: root

    // The owner's messages, newest at row 0 (roles messageId, senderId, timestamp, subject,
    // content, isUnread, ...).
    property QtObject messages: null
    property bool isLoadingMore: false
    property bool isFoundOldestMessage: false
    property bool isFoundNewestMessage: true
    // Whether the owner pages forward (loadNext is answered).
    property bool pagesForward: true
    property bool showTopic: false
    property double myUserId: -1
    // The message to open on and highlight; -1: none.
    property double focusedMessageId: -1
    // The unread marker stands above this message; -1: none.
    property double unreadMarkerId: -1
    property bool isSelectMode: false
    property var selectedIds: []
    // Reply, edit and selection of the owning conversation; none on activity screens.
    property ChatWidgetMixin chatWidget: null
    // Unread messages in view are reported only while this holds.
    property bool reportsReads: true

    // What the rows show of the messages, with their runs and gaps.
    readonly property MessageListModel rows: rowModel
    readonly property alias listView: list
    // A jump is settling.
    readonly property bool jumping: positioner.running
    property string currentDayLabel: ""
    property bool isScrolling: false
    property bool showScrollToBottom: false
    // "previous" or "next" while a page asked by the list loads.
    property string loadingPage: ""

    signal messageRead(double messageId)
    signal loadPrevious
    signal loadNext
    signal beforeScrollToBottom
    signal afterScrollToBottom

    // A row exists when a message is shown; -1 when the list is empty.
    function rowOf(messageId) {
        return rowModel.rowOf(messageId);
    }

    // Puts the row's bottom edge on the bottom of the view, or on its middle (`centred`);
    // repeated while the rows it passed lay out.
    function jumpTo(row, centred) {
        if (row < 0 || row >= list.count)
            return;
        positioner.messageId = rowModel.idAt(row);
        positioner.centred = centred;
        positioner.remaining = 3;
        root.placeRow(row, centred);
        positioner.restart();
    }

    function placeRow(row, centred) {
        if (!centred) {
            list.positionViewAtIndex(row, ListView.Beginning);
            return;
        }
        list.positionViewAtIndex(row, ListView.Center);
        const item = list.itemAtIndex(row);
        if (item)
            list.contentY += item.height / 2;
    }

    function takeInitialPosition() {
        if (list.count === 0)
            return;
        root.positioned = true;
        const focused = rowModel.rowOf(root.focusedMessageId);
        if (root.wantsNewest) {
            root.wantsNewest = false;
            root.jumpTo(0, false);
        } else if (focused >= 0)
            root.jumpTo(focused, true);
        else
            root.jumpTo(Math.max(rowModel.firstUnreadBoundaryRow(), 0), false);
        root.scheduleCheck();
    }

    function keepNewestAtBottom() {
        if (list.count > 0 && !list.moving && !bottomScroll.running)
            list.positionViewAtIndex(0, ListView.Beginning);
    }

    function scrollToBottom() {
        // An owner that reloads its newest page refills the list: it opens on the newest.
        root.wantsNewest = true;
        root.beforeScrollToBottom();
        if (list.count > 0) {
            const from = list.contentY;
            list.positionViewAtIndex(0, ListView.Beginning);
            const to = list.contentY;
            list.contentY = from;
            bottomScroll.from = from;
            bottomScroll.to = to;
            bottomScroll.restart();
        }
        root.afterScrollToBottom();
    }

    function requestPage(next) {
        if (root.loadingPage !== "" || root.isLoadingMore)
            return;
        root.loadingPage = next ? "next" : "previous";
        if (next)
            root.loadNext();
        else
            root.loadPrevious();
        // An owner that started nothing has nothing to wait for.
        if (!root.isLoadingMore)
            root.pageDone();
    }

    function pageDone() {
        const wasNext = root.loadingPage === "next";
        root.loadingPage = "";
        if (wasNext)
            // The newest when it is loaded; else the message that was newest, one page up, back
            // at the bottom edge.
            root.jumpTo(root.isFoundNewestMessage ? 0 : Math.min(25, list.count - 1), false);
    }

    function scheduleCheck() {
        if (!checkPending) {
            checkPending = true;
            Qt.callLater(root.checkVisible);
        }
    }

    // Reads the rows in view from their geometry: reports the unread ones more than half in
    // view, takes the day of the oldest of them, shows the button down when the newest is out
    // of view, and asks for a page at either end.
    function checkVisible() {
        checkPending = false;
        if (!root.messages || list.count === 0) {
            root.showScrollToBottom = false;
            return;
        }
        const top = list.contentY;
        const bottom = top + list.height;
        const items = list.contentItem.children;
        let newestInView = false;
        let oldestInView = false;
        let topmostY = Infinity;
        let topmostDay = "";
        // Rows passed on the way to the opening position, or shown before it was taken, were
        // never in the user's view.
        const reading = root.reportsReads && root.positioned && !positioner.running && Window.window !== null && Window.window.active;
        for (let i = 0; i < items.length; ++i) {
            const item = items[i];
            if (item.rowIndex === undefined || !item.visible)
                continue;
            const start = item.y + item.gapHeight;
            const end = item.y + item.height;
            const height = end - start;
            const shown = Math.min(end, bottom) - Math.max(start, top);
            if (item.y + item.height <= top || item.y >= bottom)
                continue;
            if (item.rowIndex === 0)
                newestInView = true;
            if (item.rowIndex === list.count - 1)
                oldestInView = true;
            if (height <= 0 || shown * 100 / height <= 50)
                continue;
            if (start < topmostY) {
                topmostY = start;
                topmostDay = item.dayText;
            }
            if (reading && item.isUnread)
                root.messageRead(item.messageId);
        }
        if (topmostDay !== "")
            root.currentDayLabel = topmostDay;
        root.showScrollToBottom = !newestInView;
        // A view the loaded messages do not fill cannot be scrolled up: it asks at once.
        const unfilled = list.contentHeight < list.height;
        if (oldestInView && !root.isFoundOldestMessage && (root.lastDelta > 0 || unfilled))
            root.requestPage(false);
        else if (newestInView && root.pagesForward && !root.isFoundNewestMessage && root.lastDelta < 0)
            root.requestPage(true);
        root.lastDelta = 0;
    }

    property bool positioned: false
    property bool wantsNewest: false
    property bool checkPending: false
    property real lastContentY: 0
    // The last move: above 0 toward older messages, below 0 toward newer ones.
    property real lastDelta: 0

    objectName: "messagesList"
    onIsLoadingMoreChanged: {
        if (!root.isLoadingMore && root.loadingPage !== "")
            root.pageDone();
    }
    onIsSelectModeChanged: root.scheduleCheck()
    Window.onActiveChanged: root.scheduleCheck()

    MessageListModel {
        id: rowModel

        messages: root.messages
        myUserId: root.myUserId
        unreadMarkerId: root.unreadMarkerId
        meetingAddress: App.organizationsCubit.state.meetingAddress
    }

    // The owner's page request under way.
    Rectangle {
        id: loadingBar

        objectName: "messagesLoadingBar"
        width: parent.width
        height: root.isLoadingMore ? 4 : 0
        visible: root.isLoadingMore
        clip: true
        color: Theme.progressTrackColor

        Rectangle {
            width: parent.width * 0.3
            height: parent.height
            color: Theme.colorScheme.primary

            NumberAnimation on x  {
                running: loadingBar.visible
                from: -loadingBar.width * 0.3
                to: loadingBar.width
                duration: 1200
                loops: Animation.Infinite
            }
        }
    }

    ListView {
        id: list

        objectName: "messagesListView"
        anchors.top: loadingBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        model: rowModel
        verticalLayoutDirection: ListView.BottomToTop
        clip: true
        topMargin: 8
        bottomMargin: 8
        reuseItems: false
        displayMarginBeginning: list.height / 4
        displayMarginEnd: list.height / 4
        boundsBehavior: Flickable.StopAtBounds
        // A row not laid out yet is taken for a short message.
        cacheBuffer: 0

        ScrollBar.vertical: ScrollBar {
        }

        onCountChanged: {
            if (list.count === 0) {
                // Refilled from scratch: the way down to the old newest is gone with it.
                bottomScroll.stop();
                root.positioned = false;
            } else if (!root.positioned)
                Qt.callLater(root.takeInitialPosition);
            root.scheduleCheck();
        }
        onContentYChanged: {
            const delta = root.lastContentY - list.contentY;
            root.lastContentY = list.contentY;
            if (delta === 0)
                return;
            // Only the user's scrolling counts: rows laying out above and jumps move contentY too.
            if (list.moving || bottomScroll.running) {
                root.lastDelta = delta;
                root.isScrolling = true;
                dayChipTimer.restart();
            }
            root.scheduleCheck();
        }
        // A list made shorter or taller (an attachment strip, the emoji panel) that showed the
        // newest message goes on showing it at the bottom edge.
        onHeightChanged: {
            if (list.count > 0 && !root.showScrollToBottom && !bottomScroll.running)
                Qt.callLater(root.keepNewestAtBottom);
            root.scheduleCheck();
        }
        onContentHeightChanged: root.scheduleCheck()

        delegate: DelegateChooser {
            role: "kind"

            DelegateChoice {
                roleValue: "call"

                MessageRow {
                    isCall: true
                    owner: root
                }
            }

            DelegateChoice {
                roleValue: "message"

                MessageRow {
                    isCall: false
                    owner: root
                }
            }
        }
    }

    // A row: the gap above the message (unread marker, topic separator, day label), then the
    // message.
    component MessageRow: Column {
        id: row

        required property int index
        required property double messageId
        required property double senderId
        required property string senderFullName
        required property string avatarUrl
        required property string content
        required property string subject
        required property double streamId
        required property bool isUnread
        required property bool isStarred
        required property var reactions
        required property int order
        required property bool isLastOfDay
        required property bool isMyMessage
        required property string timeText
        required property string dayText
        required property bool showUnreadMarker
        required property bool showTopicSeparator
        required property bool showDayLabel
        property bool isCall: false
        // The list (its inputs, its row model and its view).
        required property Item owner
        readonly property int rowIndex: row.index
        readonly property bool hasGapContent: row.showUnreadMarker || row.showTopicSeparator || row.showDayLabel
        readonly property real gapHeight: gap.height

        objectName: "messageRow_" + row.messageId
        width: row.owner.listView.width
        onHeightChanged: row.owner.scheduleCheck()

        // Between this message and the older one above it.
        Item {
            id: gap

            width: row.width
            height: row.index === row.owner.listView.count - 1 ? 0 : (row.hasGapContent ? gapContent.height + 32 : 8)

            Loader {
                id: gapContent

                active: row.hasGapContent && row.index !== row.owner.listView.count - 1
                x: 16
                y: 16
                width: row.width - 32
                sourceComponent: Column {
                    spacing: 8

                    Loader {
                        active: row.showUnreadMarker
                        visible: active
                        width: parent.width
                        sourceComponent: UnreadMessagesMarker {
                            count: row.owner.rows.unreadCount
                        }
                    }

                    Loader {
                        active: row.showTopicSeparator
                        visible: active
                        width: parent.width
                        sourceComponent: TopicSeparator {
                            messageId: row.messageId
                            streamId: row.streamId
                            subject: row.subject
                        }
                    }

                    Loader {
                        active: row.showDayLabel
                        visible: active
                        anchors.horizontalCenter: parent.horizontalCenter
                        sourceComponent: MessageDayLabel {
                            text: row.dayText
                        }
                    }
                }
            }
        }

        MessageItem {
            width: row.width
            messageId: row.messageId
            senderId: row.senderId
            senderFullName: row.senderFullName
            avatarUrl: row.avatarUrl
            content: row.content
            subject: row.subject
            timeText: row.timeText
            isUnread: row.isUnread
            isStarred: row.isStarred
            reactions: row.reactions
            order: row.order
            isLastOfDay: row.isLastOfDay
            isMyMessage: row.isMyMessage
            isCall: row.isCall
            showTopic: row.owner.showTopic
            myUserId: row.owner.myUserId
            isSelectMode: row.owner.isSelectMode
            isSelected: row.owner.isSelectMode && row.owner.selectedIds.indexOf(row.messageId) >= 0
            isFocused: row.messageId === row.owner.focusedMessageId
            chatWidget: row.owner.chatWidget
            messageModel: row.owner.messages
        }
    }

    // Re-positions a jump a few times while the rows it passed lay out.
    Timer {
        id: positioner

        // By id: rows coming meanwhile move it.
        property double messageId: -1
        property bool centred: false
        property int remaining: 0

        interval: 30
        repeat: true
        onTriggered: {
            const row = rowModel.rowOf(positioner.messageId);
            if (row >= 0)
                root.placeRow(row, positioner.centred);
            if (--positioner.remaining <= 0)
                positioner.stop();
            root.scheduleCheck();
        }
    }

    NumberAnimation {
        id: bottomScroll

        target: list
        property: "contentY"
        duration: 300
        easing.type: Easing.OutCubic
        onFinished: list.returnToBounds()
    }

    Timer {
        id: dayChipTimer

        interval: 2000
        onTriggered: root.isScrolling = false
    }

    // The day of the messages in view, while scrolling.
    Rectangle {
        objectName: "dayChip"
        anchors.top: list.top
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: dayChipText.implicitWidth + 24
        height: dayChipText.implicitHeight + 8
        radius: height / 2
        color: Theme.cardColors.background
        border.color: Theme.colorScheme.outlineVariant
        border.width: 0
        opacity: root.isScrolling && root.currentDayLabel !== "" ? 1 : 0
        visible: opacity > 0

        Behavior on opacity  {
            NumberAnimation {
                duration: 100
            }
        }

        Label {
            id: dayChipText

            anchors.centerIn: parent
            text: root.currentDayLabel
            textFormat: Text.PlainText
            font: Theme.textTheme.labelMedium
            color: Theme.textColors.main
        }
    }

    // Down to the newest message.
    RoundButton {
        id: toBottom

        objectName: "scrollToBottomButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 40
        height: 40
        opacity: root.showScrollToBottom ? 1 : 0
        enabled: root.showScrollToBottom
        visible: opacity > 0
        onClicked: root.scrollToBottom()

        background: Rectangle {
            radius: width / 2
            color: Theme.colorScheme.surfaceContainerHighest
        }

        contentItem: SvgIcon {
            name: "arrow_downward"
            size: 20
            color: Theme.iconColors.regular
        }

        Behavior on opacity  {
            NumberAnimation {
                duration: 200
            }
        }
    }
}
