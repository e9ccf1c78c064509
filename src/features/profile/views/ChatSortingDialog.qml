import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvalund

// The chat sorting choice: two flags, copied from the settings when it opens; Save stores
// them, Cancel drops them. It opens as soon as it is made.
Dialog {
    id: sorting

    property bool personalFirst: App.settingsCubit.state.prioritizePersonalUnread
    property bool unmutedFirst: App.settingsCubit.state.prioritizeUnmutedUnreadChannels

    objectName: "chatSortingDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    title: Texts.settings.chatSortingTitle
    standardButtons: Dialog.NoButton
    // A popup lives in the window's overlay, outside the page: it takes the theme's colours
    // itself.
    palette.window: Theme.colorScheme.surface
    palette.windowText: Theme.colorScheme.onSurface
    palette.base: Theme.colorScheme.surfaceContainer
    palette.text: Theme.colorScheme.onSurface
    palette.button: Theme.colorScheme.surfaceContainerHighest
    palette.buttonText: Theme.colorScheme.onSurface
    palette.dark: Theme.colorScheme.primary
    palette.brightText: Theme.colorScheme.onPrimary
    palette.highlight: Theme.colorScheme.primary
    palette.highlightedText: Theme.colorScheme.onPrimary
    palette.mid: Theme.dividerColor
    Component.onCompleted: open()

    background: Rectangle {
        radius: Theme.dialogRadius
        color: Theme.colorScheme.surface
    }

    ColumnLayout {
        CheckBox {
            objectName: "sortPersonalFirst"
            text: Texts.settings.prioritizePersonalUnread
            checked: sorting.personalFirst
            onToggled: sorting.personalFirst = checked
        }

        CheckBox {
            objectName: "sortUnmutedFirst"
            text: Texts.settings.prioritizeUnmutedUnreadChannels
            checked: sorting.unmutedFirst
            onToggled: sorting.unmutedFirst = checked
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight

            AppTextButton {
                objectName: "sortingCancel"
                text: Texts.general.cancel
                onClicked: sorting.reject()
            }

            AppTextButton {
                objectName: "sortingSave"
                text: Texts.profilePersonalInfo.statusDialog.save
                onClicked: {
                    App.settingsCubit.saveChatSorting(sorting.personalFirst, sorting.unmutedFirst);
                    sorting.accept();
                }
            }
        }
    }
}
