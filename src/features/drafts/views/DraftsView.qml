pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Corvalund
import Corvalund.Drafts

// The user's drafts: a centred title over one card per draft, or "No drafts" when there are
// none. A card opens its chat, edits its text in a dialog or deletes it. The list is the one
// the drafts state holder has loaded: opening the view asks nothing. On the route page a back
// arrow leads out.
Rectangle {
    id: view

    // The right-hand pane of a wide window: wider margins, longer texts.
    property bool wide: false
    property bool canGoBack: false
    readonly property DraftsScreen screen: App.draftsScreen(view)
    readonly property DraftsCubit cubit: App.draftsCubit
    readonly property real sideMargin: view.wide ? 24 : 16

    signal back

    objectName: "draftsView"
    color: view.wide ? Theme.colorScheme.surface : Theme.pageBackground

    CorvalundAppBar {
        id: appBar

        width: parent.width
        z: 1
        centerTitle: true

        Row {
            spacing: 12

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 30
                height: 30
                radius: 15
                color: Theme.draftsAccent

                SvgIcon {
                    anchors.centerIn: parent
                    name: "pencil_filled"
                    size: 18
                    color: Theme.white
                }
            }

            Label {
                objectName: "draftsTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: Texts.drafts.title
                color: Theme.colorScheme.onSurface
                font: Theme.textTheme.titleLarge
            }
        }
    }

    AppIconButton {
        objectName: "draftsBack"
        x: 8
        anchors.verticalCenter: appBar.verticalCenter
        z: 2
        visible: view.canGoBack
        iconName: "arrow_back"
        Accessible.name: Texts.updatePage.back
        onClicked: view.back()
    }

    ListView {
        id: list

        objectName: "draftsList"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        topMargin: 16
        bottomMargin: 16
        leftMargin: view.sideMargin
        rightMargin: view.sideMargin
        spacing: 12
        clip: true
        model: view.screen ? view.screen.drafts : null

        delegate: DraftCard {
            id: card

            width: list.width - 2 * view.sideMargin
            wide: view.wide
            onOpenRequested: view.screen.open(card.draftId, view.Window.width)
            onEditRequested: editor.createObject(view, {
                    draftId: card.draftId,
                    content: card.content
                })
            onDeleteRequested: view.cubit.remove(card.draftId)
        }
    }

    Label {
        objectName: "draftsEmpty"
        anchors.centerIn: list
        visible: list.count === 0
        text: Texts.drafts.empty
        color: Theme.textColors.secondary
        font: Theme.textTheme.bodyLarge
    }

    // The editor exists while it is open.
    Component {
        id: editor

        DraftEditDialog {
            id: dialog

            required property double draftId

            onSubmitted: text => view.cubit.edit(dialog.draftId, text)
            onClosed: dialog.destroy()
            Component.onCompleted: dialog.open()
        }
    }
}
