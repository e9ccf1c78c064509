/*
 * Declares the value structs through which QML reads the theme's colours, fonts and control
 * styles. Each is a gadget whose properties map straight onto public members, and its static from
 * builds it out of the matching record of app_theme.h. Some from methods assign by name and others
 * fill the struct by position, which makes the declaration order of those structs part of their
 * contract. Members that from leaves alone keep the defaults given here.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QObject>

#include "core/config/app_theme.h"

// The theme's records as values views read (Theme.colorScheme.primary, Theme.textColors.main).

struct ColorSchemeValue {
    // Q_GADGET gives a plain struct the meta-object that its properties need, without making it a
    // QObject. A gadget has no signals, so a view sees other colours only when the object holding
    // this value hands out a new one. The macro also leaves the access level at private, which is
    // why a public label follows in every struct here.
    Q_GADGET
    QML_VALUE_TYPE(colorScheme)
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
    Q_PROPERTY(QColor primaryContainer MEMBER primaryContainer CONSTANT)
    Q_PROPERTY(QColor onPrimaryContainer MEMBER onPrimaryContainer CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)
    Q_PROPERTY(QColor onError MEMBER onError CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor onSurface MEMBER onSurface CONSTANT)
    Q_PROPERTY(QColor surfaceContainer MEMBER surfaceContainer CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHighest MEMBER surfaceContainerHighest CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor onBackground MEMBER onBackground CONSTANT)
    Q_PROPERTY(QColor outline MEMBER outline CONSTANT)
    Q_PROPERTY(QColor outlineVariant MEMBER outlineVariant CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant MEMBER onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor primaryFixedDim MEMBER primaryFixedDim CONSTANT)

public:
    // Each name must match its MEMBER entry above. A default-constructed QColor is invalid, so a
    // colour added here but forgotten in from reaches QML as an invalid colour and causes no
    // compile error.
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer, secondary, onSecondary, error,
        onError, surface, onSurface, surfaceContainer, surfaceContainerHighest, background,
        onBackground, outline, outlineVariant, onSurfaceVariant, primaryFixedDim;

    // Assigns each member by name, so the declaration order above can change freely. The last four
    // colours come from methods of the scheme, the rest from its fields.
    static ColorSchemeValue from(const ColorScheme& scheme);
};

// Stays an aggregate because from returns a braced list. A constructor or a private data member
// would stop that from compiling.
struct TextColorsValue {
    Q_GADGET
    QML_VALUE_TYPE(textColors)
    Q_PROPERTY(QColor main MEMBER main CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QColor muted MEMBER muted CONSTANT)

public:
    // Order matters: from fills these by position as main, secondary, muted.
    QColor main, secondary, muted;

    static TextColorsValue from(const TextColors& colors);
};

struct CardColorsValue {
    Q_GADGET
    QML_VALUE_TYPE(cardColors)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor highlight MEMBER highlight CONSTANT)

public:
    // Filled by position, background first and highlight second.
    QColor background, highlight;

    static CardColorsValue from(const CardColors& colors);
};

// Colours of the message list, built by position from a single record. A new colour needs three
// edits: the property, the member and the braced list in from. Without the last one, a member
// added at the end stays invalid with no error.
struct MessageColorsValue {
    Q_GADGET
    QML_VALUE_TYPE(messageColors)
    Q_PROPERTY(QColor incomingBubble MEMBER incomingBubble CONSTANT)
    Q_PROPERTY(QColor ownBubble MEMBER ownBubble CONSTANT)
    Q_PROPERTY(QColor timeText MEMBER timeText CONSTANT)
    Q_PROPERTY(QColor callBubble MEMBER callBubble CONSTANT)
    Q_PROPERTY(QColor selectedTint MEMBER selectedTint CONSTANT)

public:
    // The same order as the braced list in from; since the types are equal, the compiler cannot
    // notice a mix-up.
    QColor incomingBubble, ownBubble, timeText, callBubble, selectedTint;

    static MessageColorsValue from(const MessageColors& colors);
};

struct IconColorsValue {
    Q_GADGET
    QML_VALUE_TYPE(iconColors)
    Q_PROPERTY(QColor regular MEMBER regular CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QColor tertiary MEMBER tertiary CONSTANT)
    Q_PROPERTY(QColor active MEMBER active CONSTANT)
    Q_PROPERTY(QColor activeBackground MEMBER activeBackground CONSTANT)

public:
    // Filled by position; activeBackground goes last, after the four icon colours.
    QColor regular, secondary, tertiary, active, activeBackground;

    static IconColorsValue from(const IconColors& colors);
};

struct NoticeColorsValue {
    Q_GADGET
    QML_VALUE_TYPE(noticeColors)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QColor mutedBadge MEMBER mutedBadge CONSTANT)
    Q_PROPERTY(QColor badgeText MEMBER badgeText CONSTANT)
    Q_PROPERTY(QColor badge MEMBER badge CONSTANT)

public:
    // Filled by position. badgeText stands before badge, which is easy to turn round when editing.
    QColor accent, mutedBadge, badgeText, badge;

    static NoticeColorsValue from(const NoticeColors& colors);
};

// Fonts of the fifteen styles; every style's colour is bodyColor or displayColor.
struct TextThemeValue {
    Q_GADGET
    QML_VALUE_TYPE(textTheme)
    Q_PROPERTY(QFont displayLarge MEMBER displayLarge CONSTANT)
    Q_PROPERTY(QFont displayMedium MEMBER displayMedium CONSTANT)
    Q_PROPERTY(QFont displaySmall MEMBER displaySmall CONSTANT)
    Q_PROPERTY(QFont headlineLarge MEMBER headlineLarge CONSTANT)
    Q_PROPERTY(QFont headlineMedium MEMBER headlineMedium CONSTANT)
    Q_PROPERTY(QFont headlineSmall MEMBER headlineSmall CONSTANT)
    Q_PROPERTY(QFont titleLarge MEMBER titleLarge CONSTANT)
    Q_PROPERTY(QFont titleMedium MEMBER titleMedium CONSTANT)
    Q_PROPERTY(QFont titleSmall MEMBER titleSmall CONSTANT)
    Q_PROPERTY(QFont bodyLarge MEMBER bodyLarge CONSTANT)
    Q_PROPERTY(QFont bodyMedium MEMBER bodyMedium CONSTANT)
    Q_PROPERTY(QFont bodySmall MEMBER bodySmall CONSTANT)
    Q_PROPERTY(QFont labelLarge MEMBER labelLarge CONSTANT)
    Q_PROPERTY(QFont labelMedium MEMBER labelMedium CONSTANT)
    Q_PROPERTY(QFont labelSmall MEMBER labelSmall CONSTANT)
    // Titles, body large and medium, labels.
    Q_PROPERTY(QColor bodyColor MEMBER bodyColor CONSTANT)
    // Displays, headlines, body small.
    Q_PROPERTY(QColor displayColor MEMBER displayColor CONSTANT)

public:
    // QFont carries family, size, weight and spacing but no colour, so the text colours are kept
    // apart in the two members below. A default QFont is the application's font, which is what a
    // style forgotten in from would show.
    QFont displayLarge, displayMedium, displaySmall, headlineLarge, headlineMedium, headlineSmall,
        titleLarge, titleMedium, titleSmall, bodyLarge, bodyMedium, bodySmall, labelLarge,
        labelMedium, labelSmall;
    QColor bodyColor, displayColor;

    // Builds one font from a family and a style, and does not read the style's colour. It is
    // static and needs no TextThemeValue; from calls it once for each of the fifteen styles.
    static QFont font(const QString& family, const TextStyleSpec& style);
    static TextThemeValue from(const TextThemeSpec& textTheme);
};

// A text field's look; a border width of 0 draws no outline.
struct InputDecorationValue {
    // The enabled and focused borders are flattened into a colour and a width each, because QML
    // has no direct view of an optional side. The radius is shared by both states.
    Q_GADGET
    QML_VALUE_TYPE(inputDecoration)
    Q_PROPERTY(bool filled MEMBER filled CONSTANT)
    Q_PROPERTY(QColor fillColor MEMBER fillColor CONSTANT)
    Q_PROPERTY(qreal radius MEMBER radius CONSTANT)
    Q_PROPERTY(QColor borderColor MEMBER borderColor CONSTANT)
    Q_PROPERTY(qreal borderWidth MEMBER borderWidth CONSTANT)
    Q_PROPERTY(QColor focusedBorderColor MEMBER focusedBorderColor CONSTANT)
    Q_PROPERTY(qreal focusedBorderWidth MEMBER focusedBorderWidth CONSTANT)
    Q_PROPERTY(QColor labelColor MEMBER labelColor CONSTANT)
    Q_PROPERTY(QColor hintColor MEMBER hintColor CONSTANT)
    Q_PROPERTY(qreal paddingHorizontal MEMBER paddingHorizontal CONSTANT)
    Q_PROPERTY(qreal paddingVertical MEMBER paddingVertical CONSTANT)

public:
    bool filled = false;
    QColor fillColor;
    qreal radius = 0;
    QColor borderColor;
    // Stays 0 when the enabled border has no side; borderColor is then invalid and should not be
    // read on its own.
    qreal borderWidth = 0;
    QColor focusedBorderColor;
    // Independent of borderWidth: a field can have no outline at rest and still get one on focus.
    qreal focusedBorderWidth = 0;
    QColor labelColor, hintColor;
    qreal paddingHorizontal = 0;
    qreal paddingVertical = 0;

    static InputDecorationValue from(const InputDecorationSpec& decoration);
};

// QML knows this type as buttonStyle, not by the struct's name. A button without a border has a
// borderWidth of 0 and an invalid borderColor.
struct ButtonValue {
    Q_GADGET
    QML_VALUE_TYPE(buttonStyle)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor foreground MEMBER foreground CONSTANT)
    Q_PROPERTY(QColor borderColor MEMBER borderColor CONSTANT)
    Q_PROPERTY(qreal borderWidth MEMBER borderWidth CONSTANT)
    Q_PROPERTY(qreal radius MEMBER radius CONSTANT)
    Q_PROPERTY(qreal paddingHorizontal MEMBER paddingHorizontal CONSTANT)
    Q_PROPERTY(qreal paddingVertical MEMBER paddingVertical CONSTANT)

public:
    QColor background, foreground, borderColor;
    // The numbers start at 0 because a plain qreal member would otherwise be uninitialised in a
    // default-constructed value.
    qreal borderWidth = 0;
    qreal radius = 0;
    qreal paddingHorizontal = 0;
    qreal paddingVertical = 0;

    // Assigns by name and copies the border only when the specification has a side.
    static ButtonValue from(const ButtonSpec& button);
};

struct SegmentedButtonValue {
    Q_GADGET
    QML_VALUE_TYPE(segmentedButton)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor foreground MEMBER foreground CONSTANT)
    Q_PROPERTY(QColor selectedBackground MEMBER selectedBackground CONSTANT)
    Q_PROPERTY(QColor selectedForeground MEMBER selectedForeground CONSTANT)
    Q_PROPERTY(qreal radius MEMBER radius CONSTANT)

public:
    // Filled by position: the normal pair of background and foreground, then the selected pair,
    // then the radius. The four colours could be swapped without a compile error.
    QColor background, foreground, selectedBackground, selectedForeground;
    qreal radius = 0;

    static SegmentedButtonValue from(const SegmentedButtonSpec& button);
};

// The smallest control style, filled by position: two colours, then the text size, which is passed
// on as a qreal without the rounding that fonts get.
struct BadgeValue {
    Q_GADGET
    QML_VALUE_TYPE(badge)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor textColor MEMBER textColor CONSTANT)
    Q_PROPERTY(qreal textSize MEMBER textSize CONSTANT)

public:
    QColor background, textColor;
    qreal textSize = 0;

    static BadgeValue from(const BadgeSpec& badge);
};
