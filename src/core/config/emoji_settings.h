#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "core/config/app_theme.h"

namespace EmojiPicker {
Q_NAMESPACE

enum class EmojiPickerPart { categoryBar, emojiGrid, searchBar };
Q_ENUM_NS(EmojiPickerPart)

// The picker's tabs; each shows its own icon (clock, face, paw, food, running person, city,
// light bulb, symbols, flag).
enum class EmojiCategory {
    recent,
    smileys,
    animals,
    food,
    activities,
    travel,
    objects,
    symbols,
    flags,
};
Q_ENUM_NS(EmojiCategory)
}  // namespace EmojiPicker

using EmojiPicker::EmojiCategory;
using EmojiPicker::EmojiPickerPart;

// What the composer's emoji picker is asked to look like. The picker itself (emoji table,
// search, recent-emoji store) is the platform's.
struct EmojiPickerConfig {
    double height = 0;
    // The picker's default emoji set in its English form.
    QString emojiSetLocale;
    // Top to bottom.
    QList<EmojiPickerPart> order;

    int columns = 0;
    double emojiSize = 0;
    Argb gridBackground = 0;
    double gridSpacing = 0;
    double gridPadding = 0;
    int recentsLimit = 0;
    QString noRecentsText;
    TextStyleSpec noRecentsStyle;
    bool loadingIndicator = false;

    double categoryBarHeight = 0;
    int tabIndicatorAnimationMs = 0;
    EmojiCategory initialCategory = EmojiCategory::recent;
    bool recentsAsTab = true;
    bool extraTab = false;
    Argb categoryBarBackground = 0;
    Argb indicatorColor = 0;
    Argb selectedIconColor = 0;
    Argb iconColor = 0;
    Argb backspaceColor = 0;
    Argb categoryDividerColor = 0;
    QList<EmojiCategory> categories;

    bool skinTonesEnabled = false;
    Argb skinToneBackground = 0;
    Argb skinToneIndicatorColor = 0;

    bool bottomActionBarVisible = false;

    Argb searchBackground = 0;
    Argb searchButtonColor = 0;
    QString searchHint;
};

// height: the panel height the emoji keyboard state holds; noRecentsText: the translated
// "No recent emoji".
EmojiPickerConfig emojiPickerConfig(double height, const AppTheme& theme,
                                    const QString& noRecentsText);
