import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund

// The chat sorting choice: two flags, copied from the settings when it opens; Save stores
// them, Cancel drops them. It opens as soon as it is made.
AppDialog {
    id: sorting

    property bool personalFirst: App.settingsCubit.state.prioritizePersonalUnread
    property bool unmutedFirst: App.settingsCubit.state.prioritizeUnmutedUnreadChannels

    objectName: "chatSortingDialog"
    width: Math.min(480, (parent ? parent.width : 480) - 32)
    title: Texts.settings.chatSortingTitle
    Component.onCompleted: open()

    ColumnLayout {
        width: sorting.availableWidth
        spacing: 4

        AppCheckBox {
            objectName: "sortPersonalFirst"
            Layout.fillWidth: true
            text: Texts.settings.prioritizePersonalUnread
            checked: sorting.personalFirst
            onToggled: sorting.personalFirst = checked
        }

        AppCheckBox {
            objectName: "sortUnmutedFirst"
            Layout.fillWidth: true
            text: Texts.settings.prioritizeUnmutedUnreadChannels
            checked: sorting.unmutedFirst
            onToggled: sorting.unmutedFirst = checked
        }
    }

    buttons: [
        AppTextButton {
            objectName: "sortingCancel"
            text: Texts.general.cancel
            onClicked: sorting.reject()
        },
        AppElevatedButton {
            objectName: "sortingSave"
            text: Texts.profilePersonalInfo.statusDialog.save
            onClicked: {
                App.settingsCubit.saveChatSorting(sorting.personalFirst, sorting.unmutedFirst);
                sorting.accept();
            }
        }
    ]
}
