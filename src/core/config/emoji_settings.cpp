/*
 * Assembles the emoji picker's settings from the panel height, the current theme and a translated
 * text. Most colours come from the theme's scheme, so the config has to be built again when the
 * theme changes; grid spacing, grid padding and the tab flags keep the defaults of
 * EmojiPickerConfig.
 */
#include "core/config/emoji_settings.h"

EmojiPickerConfig emojiPickerConfig(double height, const AppTheme& theme,
                                    const QString& noRecentsText) {
    const ColorScheme& scheme = theme.colorScheme;
    EmojiPickerConfig config;
    config.height = height;
    config.emojiSetLocale = QStringLiteral("en");
    config.order = {EmojiPickerPart::categoryBar, EmojiPickerPart::emojiGrid,
                    EmojiPickerPart::searchBar};

    config.columns = 10;
    config.emojiSize = 28;
    config.gridBackground = scheme.surface;
    // With 10 columns, 28 recent emoji fill two rows and leave eight in a third.
    config.recentsLimit = 28;
    config.noRecentsText = noRecentsText;
    config.noRecentsStyle = theme.textTheme.labelLarge;
    config.loadingIndicator = false;

    config.categoryBarHeight = 46;
    config.tabIndicatorAnimationMs = 300;
    // Has to be one of the categories listed below for its tab to exist.
    config.initialCategory = EmojiCategory::recent;
    config.categoryBarBackground = scheme.surface;
    config.indicatorColor = scheme.primary;
    config.selectedIconColor = scheme.primary;
    config.iconColor = scheme.onSurface;
    // A fixed colour that stays the same in every theme, like the skin tone indicator below.
    config.backspaceColor = 0xFF2196F3;
    config.categoryDividerColor = withOpacity(scheme.onSurface, 0.12);
    config.categories = {EmojiCategory::recent,  EmojiCategory::smileys,    EmojiCategory::animals,
                         EmojiCategory::food,    EmojiCategory::activities, EmojiCategory::travel,
                         EmojiCategory::objects, EmojiCategory::symbols,    EmojiCategory::flags};

    config.skinTonesEnabled = true;
    config.skinToneBackground = scheme.surface;
    config.skinToneIndicatorColor = 0xFF9E9E9E;

    config.bottomActionBarVisible = false;

    config.searchBackground = scheme.surface;
    config.searchButtonColor = scheme.onSurface;
    // The same word in both languages.
    config.searchHint = QStringLiteral("Search");
    return config;
}
