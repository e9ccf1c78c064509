/*
 * Pins a fixed emoji list and the settings that emojiPickerConfig derives from a theme. The first
 * test compares the list with its order, the second builds the dark orange theme and checks which
 * of its colours reach the picker. Nothing is shared between the two, so they can run in any
 * order.
 */
#include <QTest>

#include "core/config/emoji_settings.h"
#include "core/config/popular_emojis.h"
#include "test_registry.h"

class EmojiSettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void popularEmojisInReactionRowOrder() {
        const QList<UnicodeEmojiDisplay> expected{
            {":thumbs_up:", "1F44D"},  {":heart:", "2764"}, {":joy:", "1F602"},
            {":open_mouth:", "1F62E"}, {":cry:", "1F622"},  {":clap:", "1F44F"}};
        QCOMPARE(popularEmojis(), expected);
    }

    // The picker's colours come from the theme it is given, not from one palette.
    void pickerTakesTheThemeColours() {
        const AppTheme theme =
            buildThemeForPalette(Brightness::dark, "orange_warm", supportedThemePalettes());
        const EmojiPickerConfig config = emojiPickerConfig(250, theme, "No recent emoji");
        QCOMPARE(config.height, 250.0);
        // All three backgrounds show the surface colour of this palette, 0xFF333333, so they
        // change together with the scheme.
        QCOMPARE(config.gridBackground, 0xFF333333u);
        QCOMPARE(config.categoryBarBackground, 0xFF333333u);
        QCOMPARE(config.searchBackground, 0xFF333333u);
        QCOMPARE(config.indicatorColor, 0xFFFF8438u);
        QCOMPARE(config.iconColor, 0xFFFFFFFFu);
        // 12 % of 255 is 30.6, which rounds to 31, or 0x1F.
        QCOMPARE(config.categoryDividerColor, 0x1FFFFFFFu);  // onSurface at 12 %
        QCOMPARE(config.noRecentsText, QStringLiteral("No recent emoji"));
        QCOMPARE(config.noRecentsStyle, theme.textTheme.labelLarge);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(config.order,
                 (QList<EmojiPickerPart>{EmojiPickerPart::categoryBar, EmojiPickerPart::emojiGrid,
                                         EmojiPickerPart::searchBar}));
        QCOMPARE(config.categories.first(), EmojiCategory::recent);
        QCOMPARE(config.categories.size(), 9);
    }
};

CORVALUND_TEST(EmojiSettingsTest)
#include "emoji_settings_test.moc"
