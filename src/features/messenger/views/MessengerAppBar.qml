import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Folders
import Corvalund.Messenger

// The head of the left column: the title with the connection state, the collapsing search row
// and, on narrow windows, the strip of folder tabs. It draws what the view state gives it and
// hands every action back to it.
Rectangle {
    id: bar

    required property MessengerViewState viewState
    // The search row's share of its height, 0..1.
    property real searchProgress: 1
    readonly property bool wide: bar.viewState.wide
    readonly property bool searching: bar.viewState.searchText !== ""

    signal createChatRequested(point scenePosition)
    signal drawerRequested
    signal createFolderRequested
    signal editFolderRequested(int index)
    signal deleteFolderRequested(int index)

    function clearField() {
        searchField.text = "";
    }

    color: bar.wide ? Theme.colorScheme.surface : Theme.colorScheme.background
    implicitHeight: column.implicitHeight
    clip: true

    Column {
        id: column

        width: parent.width

        Item {
            width: parent.width
            height: 56

            AppIconButton {
                id: leading

                objectName: "appBarLeading"
                anchors.left: parent.left
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                visible: !bar.wide
                iconName: bar.viewState.topicPanelOpen ? "arrow_left" : "menu"
                iconColor: Theme.colorScheme.primary
                iconSize: 28
                rotation: bar.viewState.topicPanelOpen ? 360 : 0
                onClicked: {
                    if (bar.viewState.topicPanelOpen)
                        bar.viewState.closeTopicPanel();
                    else
                        bar.drawerRequested();
                }

                Behavior on rotation  {
                    NumberAnimation {
                        duration: 250
                    }
                }
            }

            Row {
                anchors.left: leading.visible ? leading.right : parent.left
                anchors.leftMargin: leading.visible ? 4 : 16
                anchors.right: actions.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                Label {
                    objectName: "appBarTitle"
                    width: Math.min(implicitWidth, parent.width - (busy.visible ? busy.width + 8 : 0))
                    anchors.verticalCenter: parent.verticalCenter
                    text: bar.viewState.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textColors.main
                    font: Theme.textTheme.titleMedium
                }

                AppProgressIndicator {
                    id: busy

                    objectName: "appBarActivity"
                    anchors.verticalCenter: parent.verticalCenter
                    size: 16
                    visible: bar.viewState.busy
                }
            }

            Row {
                id: actions

                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                AppIconButton {
                    objectName: "createChatButtonNarrow"
                    visible: !bar.wide
                    iconName: "edit_square"
                    iconColor: Theme.colorScheme.primary
                    onPressed: bar.createChatRequested(mapToItem(null, pressX, pressY))
                }

                Item {
                    objectName: "savingPinnedOrder"
                    width: 36
                    height: 36
                    visible: bar.viewState.editingPinnedOrder && bar.viewState.savingPinnedOrder

                    AppProgressIndicator {
                        anchors.fill: parent
                        size: 20
                    }
                }

                AppIconButton {
                    objectName: "savePinnedOrderButton"
                    visible: bar.viewState.editingPinnedOrder && !bar.viewState.savingPinnedOrder
                    iconName: "check_circle"
                    iconColor: Theme.callGreen
                    onClicked: bar.viewState.savePinnedChatOrder()
                }
            }
        }

        Item {
            objectName: "searchRow"
            width: parent.width
            height: 52 * Math.max(0, Math.min(1, bar.searchProgress))
            clip: true
            opacity: bar.viewState.searchBarVisible ? Math.max(0, Math.min(1, bar.searchProgress)) : 0
            visible: height > 0

            AppTextField {
                id: searchField

                objectName: "searchField"
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.right: bar.wide ? createWide.left : parent.right
                anchors.rightMargin: bar.wide ? 4 : 12
                anchors.top: parent.top
                height: 44
                leftPadding: bar.wide ? 12 : 40
                rightPadding: 40
                placeholderText: Texts.general.find
                placeholderTextColor: Theme.textColors.muted
                onTextChanged: bar.viewState.onSearchChanged(text)

                SvgIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !bar.wide
                    name: "search"
                    size: 20
                    color: Theme.textColors.muted
                }

                AppIconButton {
                    objectName: "clearSearchButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: bar.searching
                    iconName: "close"
                    iconSize: 18
                    onClicked: bar.viewState.clearSearch()
                }

                SvgIcon {
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !bar.searching && bar.wide
                    name: "search"
                    size: 20
                    color: Theme.textColors.muted
                }
            }

            AppIconButton {
                id: createWide

                objectName: "createChatButton"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: searchField.verticalCenter
                visible: bar.wide
                width: bar.wide ? implicitWidth : 0
                iconName: "new_window"
                iconColor: Theme.colorScheme.primary
                onPressed: bar.createChatRequested(mapToItem(null, pressX, pressY))
            }
        }

        ListView {
            id: strip

            objectName: "folderStrip"
            visible: !bar.wide
            width: parent.width
            height: visible ? 44 : 0
            leftMargin: 12
            rightMargin: 12
            orientation: ListView.Horizontal
            spacing: 6
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: bar.viewState.folders

            delegate: FolderItem {
                required property var modelData
                required property int index

                objectName: "stripFolder_" + index
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                vertical: false
                title: index === 0 ? Texts.folders.all : modelData.title
                selected: index === bar.viewState.selectedFolderIndex
                accent: modelData.isSystem ? Theme.colorScheme.primary : modelData.color
                editable: !modelData.isSystem
                unreadCount: modelData.unreadCount
                onTapped: {
                    bar.viewState.selectFolder(index);
                    if (bar.viewState.topicPanelOpen)
                        bar.viewState.closeTopicPanel();
                }
                onEditRequested: bar.editFolderRequested(index)
                onOrderPinningRequested: bar.viewState.handleOrderPinning(index)
                onDeleteRequested: bar.deleteFolderRequested(index)
            }

            footer: AppIconButton {
                objectName: "stripAddFolder"
                iconName: "add"
                onClicked: bar.createFolderRequested()
            }
        }
    }

    Connections {
        target: bar.viewState

        function onSearchFieldCleared() {
            bar.clearField();
        }
    }
}
