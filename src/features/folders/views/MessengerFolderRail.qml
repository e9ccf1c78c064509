import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Folders

// The column of folders left of the chat list on wide windows, then the add button.
Item {
    id: rail

    required property var folders
    required property int selectedIndex

    signal selectRequested(int index)
    signal createRequested
    signal editRequested(int index)
    signal orderPinningRequested(int index)
    signal deleteRequested(int index)

    implicitWidth: 80

    ListView {
        id: list

        objectName: "folderRail"
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: 72
        height: Math.min(contentHeight, rail.height - addButton.height - 16)
        spacing: 4
        clip: true
        model: rail.folders
        boundsBehavior: Flickable.StopAtBounds

        delegate: FolderItem {
            required property var modelData
            required property int index

            objectName: "railFolder_" + index
            width: 72
            title: index === 0 ? Texts.folders.all : modelData.title
            selected: index === rail.selectedIndex
            accent: modelData.isSystem ? Theme.colorScheme.primary : modelData.color
            editable: !modelData.isSystem
            unreadCount: modelData.unreadCount
            iconName: index === 0 ? "all_chats" : (selected ? "folder_open" : "folder")
            iconColor: selected ? accent : Theme.iconColors.regular
            onTapped: rail.selectRequested(index)
            onEditRequested: rail.editRequested(index)
            onOrderPinningRequested: rail.orderPinningRequested(index)
            onDeleteRequested: rail.deleteRequested(index)
        }
    }

    AppIconButton {
        id: addButton

        objectName: "railAddFolder"
        anchors.top: list.bottom
        anchors.topMargin: 4
        anchors.horizontalCenter: parent.horizontalCenter
        iconName: "add"
        iconColor: Theme.iconColors.regular
        onClicked: rail.createRequested()
    }
}
