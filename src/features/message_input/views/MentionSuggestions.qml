pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Corvalund

// The users to mention while the caret ends an "@" token: a 300 by 200 card that fades in and
// out with `isVisible`. A spinner until the users are first loaded, "Nothing found" for a query
// that matches nobody, else the list with a thin bar on top while a new filtering runs. One row
// is highlighted: the composer's keys move it (moveNext, movePrevious) and pick it
// (selectFocused); the mouse highlights the row under it and a click picks a row.
FocusScope {
    id: popup

    property bool isVisible: false
    // How many users of the organization are loaded (0 until the first answer).
    property int suggestionsCount: 0
    property bool isPending: false
    // [{userId, fullName, avatarUrl, email}] in the order to show.
    property var filteredSuggestions: []
    // The highlighted row: 0 each time the popup shows, kept within the list as it changes.
    property int focusedIndex: 0

    readonly property int count: popup.filteredSuggestions ? popup.filteredSuggestions.length : 0
    property int previousCount: 0

    signal selected(string fullName)

    function moveNext() {
        if (popup.count === 0)
            return;
        popup.focusedIndex = Math.min(popup.focusedIndex + 1, popup.count - 1);
        popup.scrollToFocused();
    }

    function movePrevious() {
        if (popup.count === 0)
            return;
        popup.focusedIndex = Math.max(popup.focusedIndex - 1, 0);
        popup.scrollToFocused();
    }

    function selectFocused() {
        popup.pick(popup.focusedIndex);
    }

    function pick(index) {
        if (index < 0 || index >= popup.count)
            return;
        popup.selected(popup.filteredSuggestions[index].fullName);
    }

    // A row is 44 high with 4 between rows: the highlighted one's offset, never past either end.
    function scrollToFocused() {
        if (!list.visible)
            return;
        const top = list.originY - list.topMargin;
        const bottom = Math.max(top, list.originY + list.contentHeight + list.bottomMargin - list.height);
        scroll.to = Math.min(bottom, top + Math.max(0, popup.focusedIndex * 48));
        scroll.restart();
    }

    objectName: "mentionSuggestions"
    width: 300
    height: 200
    activeFocusOnTab: false
    opacity: popup.isVisible ? 1 : 0
    // Hidden, it lets the pointer through to what lies under it.
    enabled: popup.isVisible
    visible: popup.opacity > 0
    onIsVisibleChanged: {
        if (popup.isVisible)
            popup.focusedIndex = 0;
    }
    onCountChanged: {
        if (popup.count !== popup.previousCount)
            popup.focusedIndex = popup.count === 0 ? 0 : Math.max(0, Math.min(popup.focusedIndex, popup.count - 1));
        popup.previousCount = popup.count;
    }
    Component.onCompleted: popup.previousCount = popup.count

    // Acts only while the focus is inside the popup: Down, Up and Enter on a shown list.
    Keys.onPressed: event => {
        if (!popup.isVisible || popup.count === 0 || event.isAutoRepeat)
            return;
        switch (event.key) {
        case Qt.Key_Down:
            popup.moveNext();
            event.accepted = true;
            break;
        case Qt.Key_Up:
            popup.movePrevious();
            event.accepted = true;
            break;
        case Qt.Key_Return:
        case Qt.Key_Enter:
            popup.selectFocused();
            event.accepted = true;
            break;
        }
    }

    Behavior on opacity  {
        NumberAnimation {
            duration: 100
            easing.type: Easing.InOutQuad
        }
    }

    // Elevation 8: a wide soft umbra and a closer penumbra under the card.
    Rectangle {
        x: -2
        y: 5
        width: parent.width + 4
        height: parent.height + 4
        radius: 14
        color: Qt.rgba(0, 0, 0, 0.08)
    }

    Rectangle {
        y: 2
        width: parent.width
        height: parent.height + 1
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.14)
    }

    Rectangle {
        id: card

        objectName: "mentionSuggestionsCard"
        anchors.fill: parent
        radius: 12
        clip: true
        color: Theme.colorScheme.surface

        AppProgressIndicator {
            objectName: "mentionSuggestionsSpinner"
            anchors.centerIn: parent
            visible: popup.suggestionsCount === 0 && popup.isPending
        }

        Label {
            objectName: "mentionSuggestionsNothingFound"
            anchors.centerIn: parent
            visible: !(popup.suggestionsCount === 0 && popup.isPending) && popup.count === 0
            text: Texts.nothingFound
            font: Theme.textTheme.bodyMedium
            color: Theme.textColors.secondary
        }

        // The thin bar of a filtering under way: a segment running along the track.
        Rectangle {
            id: bar

            objectName: "mentionSuggestionsBar"
            width: parent.width
            height: 4
            z: 1
            visible: list.visible && popup.isPending
            clip: true
            color: Theme.progressTrackColor

            Rectangle {
                width: bar.width * 0.3
                height: bar.height
                color: Theme.colorScheme.primary

                NumberAnimation on x  {
                    running: bar.visible
                    from: -bar.width * 0.3
                    to: bar.width
                    duration: 1200
                    loops: Animation.Infinite
                }
            }
        }

        ListView {
            id: list

            objectName: "mentionSuggestionsList"
            anchors.fill: parent
            visible: !(popup.suggestionsCount === 0 && popup.isPending) && popup.count > 0
            topMargin: 8
            bottomMargin: 8
            spacing: 4
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: popup.filteredSuggestions

            NumberAnimation {
                id: scroll

                target: list
                property: "contentY"
                duration: 120
                easing.type: Easing.OutQuad
            }

            delegate: Item {
                id: row

                required property var modelData
                required property int index
                readonly property bool focused: row.index === popup.focusedIndex

                objectName: "mentionRow_" + row.index
                width: ListView.view.width
                height: 44
                Accessible.role: Accessible.ListItem
                Accessible.name: row.modelData.fullName

                // The highlight is the row's tint; its name stays in the text colour, which reads
                // on the tint in every palette.
                Rectangle {
                    objectName: "mentionRowHighlight"
                    anchors.fill: parent
                    color: Theme.colorScheme.primary
                    opacity: row.focused ? 0.1 : 0
                }

                Row {
                    x: 12
                    width: row.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12

                    UserAvatar {
                        anchors.verticalCenter: parent.verticalCenter
                        size: 24
                        avatarUrl: row.modelData.avatarUrl ?? ""
                    }

                    Label {
                        objectName: "mentionRowName"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 36
                        text: row.modelData.fullName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: Theme.textTheme.bodyMedium
                        color: Theme.textColors.main
                    }
                }

                HoverHandler {
                    id: rowHover

                    cursorShape: Qt.PointingHandCursor
                    onHoveredChanged: {
                        if (rowHover.hovered)
                            popup.focusedIndex = row.index;
                    }
                }

                TapHandler {
                    onTapped: popup.pick(row.index)
                }
            }
        }
    }
}
