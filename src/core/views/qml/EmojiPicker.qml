pragma ComponentBehavior: Bound
import QtQuick
import Corvalund
import Corvalund.EmojiKeyboard

// An emoji picker: the tabs above the grid of emoji above the search field with the skin-tone
// choice. It opens on the recent emoji; a pick joins them and is announced.
Rectangle {
    id: picker

    required property EmojiPickerModel model
    property int columns: 10
    property real emojiSize: 28
    property int recentsLimit: 28
    property string noRecentsText: Texts.emoji.noRecents
    property string searchHint: Texts.search
    property int indicatorDuration: 500
    readonly property real categoryBarHeight: 46
    readonly property var categories: [{
            "category": EmojiCategories.EmojiCategory.recent,
            "name": "recent",
            "icon": "schedule"
        }, {
            "category": EmojiCategories.EmojiCategory.smileys,
            "name": "smileys",
            "icon": "smile"
        }, {
            "category": EmojiCategories.EmojiCategory.animals,
            "name": "animals",
            "icon": "emoji_animals"
        }, {
            "category": EmojiCategories.EmojiCategory.food,
            "name": "food",
            "icon": "emoji_food"
        }, {
            "category": EmojiCategories.EmojiCategory.activities,
            "name": "activities",
            "icon": "emoji_activities"
        }, {
            "category": EmojiCategories.EmojiCategory.travel,
            "name": "travel",
            "icon": "emoji_travel"
        }, {
            "category": EmojiCategories.EmojiCategory.objects,
            "name": "objects",
            "icon": "emoji_objects"
        }, {
            "category": EmojiCategories.EmojiCategory.symbols,
            "name": "symbols",
            "icon": "emoji_symbols"
        }, {
            "category": EmojiCategories.EmojiCategory.flags,
            "name": "flags",
            "icon": "emoji_flags"
        }]
    readonly property int currentTab: picker.categories.findIndex(entry => entry.category === picker.model.category)

    signal emojiPicked(string emoji, string code)

    // A raised hand in the tone, as the tone choice shows it (0: without a tone).
    function toneSample(tone: int): string {
        return String.fromCodePoint(0x270B) + (tone > 0 ? String.fromCodePoint(0x1F3FA + tone) : "");
    }

    function showCategory(category: int) {
        search.clear();
        picker.model.category = category;
        grid.positionViewAtBeginning();
    }

    function pick(emoji: string, code: string) {
        // Stored before the announcement: a listener may close the picker on it.
        picker.model.addRecent(emoji);
        picker.emojiPicked(emoji, code);
    }

    objectName: "emojiPicker"
    implicitWidth: 300
    implicitHeight: 300
    color: Theme.colorScheme.surface
    clip: true
    Component.onCompleted: picker.model.category = EmojiCategories.EmojiCategory.recent

    Binding {
        target: picker.model
        property: "recentsLimit"
        value: picker.recentsLimit
    }

    Item {
        id: bar

        objectName: "emojiCategoryBar"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: picker.categoryBarHeight

        readonly property real tabWidth: bar.width / picker.categories.length

        Row {
            anchors.fill: parent

            Repeater {
                model: picker.categories

                TapEffectIcon {
                    id: tab

                    required property var modelData
                    required property int index

                    objectName: "emojiCategory_" + tab.modelData.name
                    width: bar.tabWidth
                    height: bar.height
                    onTapped: picker.showCategory(tab.modelData.category)

                    SvgIcon {
                        anchors.centerIn: parent
                        name: tab.modelData.icon
                        size: 22
                        color: picker.currentTab === tab.index ? Theme.colorScheme.primary : Theme.colorScheme.onSurface
                    }
                }
            }
        }

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.dividerColor
        }

        Rectangle {
            id: indicator

            objectName: "emojiCategoryIndicator"
            anchors.bottom: parent.bottom
            width: bar.tabWidth
            height: 2
            x: Math.max(0, picker.currentTab) * bar.tabWidth
            color: Theme.colorScheme.primary

            Behavior on x  {
                NumberAnimation {
                    duration: picker.indicatorDuration
                    easing.type: Easing.OutCubic
                }
            }
        }
    }

    GridView {
        id: grid

        objectName: "emojiGrid"
        anchors.top: bar.bottom
        anchors.bottom: searchBar.top
        anchors.left: parent.left
        anchors.right: parent.right
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        cellWidth: grid.width / picker.columns
        cellHeight: Math.min(grid.cellWidth, picker.emojiSize + 14)
        model: picker.model

        delegate: Item {
            id: cell

            required property string emoji
            required property string hexcode
            required property string label

            objectName: "emoji_" + cell.hexcode
            width: grid.cellWidth
            height: grid.cellHeight
            Accessible.role: Accessible.Button
            Accessible.name: cell.label

            Rectangle {
                anchors.fill: parent
                anchors.margins: 1
                radius: 6
                color: Theme.textColors.main
                opacity: tap.pressed ? 0.12 : (hover.hovered ? 0.06 : 0)
            }

            Text {
                anchors.centerIn: parent
                text: cell.emoji
                textFormat: Text.PlainText
                font.family: "Noto Color Emoji"
                font.pixelSize: Math.max(1, picker.emojiSize * 29 / 34)
                lineHeight: picker.emojiSize
                lineHeightMode: Text.FixedHeight
                verticalAlignment: Text.AlignVCenter
            }

            HoverHandler {
                id: hover

                cursorShape: Qt.PointingHandCursor
            }

            TapHandler {

                gesturePolicy: TapHandler.ReleaseWithinBounds
                id: tap

                onTapped: picker.pick(cell.emoji, cell.hexcode)
            }
        }
    }

    Text {
        objectName: "emojiNoRecents"
        anchors.centerIn: grid
        width: grid.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: picker.model.ready && picker.model.count === 0 && picker.model.category === EmojiCategories.EmojiCategory.recent && picker.model.query.trim() === ""
        text: picker.noRecentsText
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 20
        color: Theme.textTheme.bodyColor
    }

    // The tone choice, over the bottom of the grid while open.
    Rectangle {
        id: tones

        objectName: "emojiTones"
        anchors.right: parent.right
        anchors.bottom: searchBar.top
        anchors.margins: 4
        visible: false
        width: toneRow.implicitWidth + 8
        height: toneRow.implicitHeight + 8
        radius: Theme.menuRadius
        color: Theme.colorScheme.surfaceContainerHighest
        border.color: Theme.dividerColor

        Row {
            id: toneRow

            anchors.centerIn: parent

            Repeater {
                model: 6

                TapEffectIcon {
                    id: tone

                    required property int index

                    objectName: "emojiTone_" + tone.index
                    width: picker.emojiSize + 12
                    height: picker.emojiSize + 12
                    onTapped: {
                        picker.model.skinTone = tone.index;
                        tones.visible = false;
                    }

                    Rectangle {
                        anchors.fill: parent
                        radius: 6
                        color: Theme.colorScheme.primary
                        opacity: picker.model.skinTone === tone.index ? 0.16 : 0
                    }

                    Text {
                        anchors.centerIn: parent
                        text: picker.toneSample(tone.index)
                        textFormat: Text.PlainText
                        font.family: "Noto Color Emoji"
                        font.pixelSize: Math.max(1, picker.emojiSize * 29 / 34)
                    }
                }
            }
        }
    }

    Item {
        id: searchBar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 48

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 1
            color: Theme.dividerColor
        }

        AppTextField {
            id: search

            objectName: "emojiSearch"
            anchors.left: parent.left
            anchors.right: toneButton.left
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 6
            leftPadding: 36
            placeholderText: picker.searchHint
            onTextChanged: picker.model.query = search.text

            SvgIcon {
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: 20
                color: Theme.colorScheme.onSurface
            }
        }

        TapEffectIcon {
            id: toneButton

            objectName: "emojiToneButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            onTapped: tones.visible = !tones.visible

            Text {
                anchors.centerIn: parent
                text: picker.toneSample(picker.model.skinTone)
                textFormat: Text.PlainText
                font.family: "Noto Color Emoji"
                font.pixelSize: 20
            }
        }
    }
}
