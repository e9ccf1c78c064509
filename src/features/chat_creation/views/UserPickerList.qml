pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund
import Corvalund.ChatCreation

// The user list of a creation dialog: a search field over the directory's users. While the
// directory loads (and for good when its load failed) a progress indicator; when no one is
// left, "No users found". Rows are the avatar, the full name over the e-mail, and, when
// `checkable`, a check box before them.
ColumnLayout {
    id: picker

    required property UserDirectoryModel users
    property bool checkable: false
    property string searchHint: ""
    property string emptyText: ""
    // The list's own height; the layout's when not set.
    property real listHeight: -1

    signal userTapped(double userId)

    spacing: 12

    AppTextField {
        id: search

        objectName: "userSearchField"
        Layout.fillWidth: true
        leftPadding: 40
        placeholderText: picker.searchHint
        // Each change narrows the list by the field's whole text.
        onTextChanged: picker.users.directory?.searchUsers(search.text)

        SvgIcon {
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            name: "search"
            size: 20
            color: Theme.textColors.muted
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: picker.listHeight < 0
        Layout.preferredHeight: picker.listHeight < 0 ? -1 : picker.listHeight

        AppProgressIndicator {
            objectName: "userListLoading"
            anchors.fill: parent
            visible: picker.users.pending
        }

        Label {
            objectName: "noUsersFound"
            anchors.centerIn: parent
            visible: !picker.users.pending && picker.users.count === 0
            text: picker.emptyText
            textFormat: Text.PlainText
            color: Theme.colorScheme.onSurface
            opacity: 0.7
            font: Theme.textTheme.bodyMedium
        }

        ListView {
            id: list

            objectName: "userList"
            anchors.fill: parent
            visible: !picker.users.pending
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: picker.users

            ScrollBar.vertical: ScrollBar {
            }

            delegate: ItemDelegate {
                id: row

                required property int index
                required property double userId
                required property string fullName
                required property string email
                required property string avatarUrl
                required property bool selected

                objectName: "userRow_" + row.userId
                width: ListView.view.width
                leftPadding: 4
                rightPadding: 8
                topPadding: 6
                bottomPadding: 6
                onClicked: picker.userTapped(row.userId)

                background: Rectangle {
                    radius: Theme.listTileRadius
                    color: Theme.colorScheme.onSurface
                    opacity: row.down ? 0.1 : (row.hovered ? 0.05 : 0)
                }

                contentItem: RowLayout {
                    spacing: 0

                    AppCheckBox {
                        objectName: "userCheck_" + row.userId
                        visible: picker.checkable
                        checked: row.selected
                        padding: 0
                        onToggled: picker.users.setSelected(row.userId, checked)
                    }

                    Item {
                        implicitWidth: 4
                        visible: picker.checkable
                    }

                    UserAvatar {
                        size: 32
                        avatarUrl: row.avatarUrl
                    }

                    Item {
                        implicitWidth: 12
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Label {
                            Layout.fillWidth: true
                            text: row.fullName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Theme.colorScheme.onSurface
                            font: Theme.textTheme.bodyMedium
                        }

                        Label {
                            Layout.fillWidth: true
                            text: row.email
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            // Secondary: on-surface, lighter, still 4.5:1 on the dialog.
                            color: Theme.colorScheme.onSurface
                            opacity: 0.7
                            font: Theme.textTheme.labelSmall
                        }
                    }
                }

                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
            }
        }
    }
}
