/*
 * Holds three themes: where a change began, where it ends and what is drawn now. A new state from
 * the cubit becomes the target, and an animation from 0 to 1 mixes the two ends into m_current and
 * emits changed, on which bindings read the getters again. The theme getters convert from
 * m_current, so views see the mixed colours during a change; schemeOf reads the palettes directly
 * and takes no part in it.
 */
#include "features/theme/theme.h"

#include <QFontDatabase>
#include <QMetaEnum>

#include "core/config/emoji_settings.h"
#include "features/theme/contrast.h"
#include "features/theme/theme_cubit.h"

namespace {
constexpr int changeDurationMs = 200;

// The system mode is never set; should it appear, the dark default holds.
Brightness brightnessOf(ThemeMode mode) {
    return mode == ThemeMode::light ? Brightness::light : Brightness::dark;
}

AppTheme themeOf(const ThemeState& state) {
    return buildThemeForPalette(brightnessOf(state.themeMode), state.selectedPaletteId,
                                state.palettes);
}

template <typename Enum>
QString nameOf(Enum value) {
    // Enum must be registered with Qt's meta-object system. A value without an enumerator gives a
    // null key and so an empty string.
    return QLatin1String(QMetaEnum::fromType<Enum>().valueToKey(static_cast<int>(value)));
}

template <typename Enum>
QStringList names(const QList<Enum>& values) {
    QStringList list;
    for (Enum value : values) list.append(nameOf(value));
    return list;
}

// fromRgba keeps the alpha byte: 0x80FF0000 is red at about half opacity, where fromRgb would make
// it opaque.
QColor color(Argb argb) {
    return QColor::fromRgba(argb);
}
}  // namespace

Theme::Theme(ThemeCubit* cubit, QObject* parent) : QObject(parent), m_cubit(cubit) {
    // The cubit must not be null here. All three themes start equal, so the first read shows the
    // cubit's theme without a transition.
    m_target = themeOf(cubit->state());
    m_from = m_target;
    m_current = m_target;
    m_animation.setDuration(changeDurationMs);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& t) { step(t.toDouble()); });
    connect(cubit, &ThemeCubit::stateChanged, this, &Theme::follow);
}

void Theme::follow(const ThemeState& state) {
    AppTheme next = themeOf(state);
    // Compared with the target, not with the colours shown, so a state that leads to the same
    // theme neither restarts a running change nor signals.
    if (next == m_target) return;
    // A change during a change starts from the colours shown now.
    m_animation.stop();
    // A change cut off at t = 0.4 leaves its mix in m_current; the new one starts from that mix
    // and takes the full 200 ms again.
    m_from = m_current;
    m_target = std::move(next);
    // Both ends must be in place before start(), which goes back to time 0 and may step at once.
    m_animation.start();
}

void Theme::step(double t) {
    // The default easing is linear, so 50 ms into the 200 ms t is 0.25. The mix is stored before
    // the signal because bindings read it back while handling changed.
    m_current = lerpAppTheme(m_from, m_target, t);
    Q_EMIT changed();
}

TextColorsValue Theme::textColors() const {
    // Relies on the theme carrying this extension, also part way through a change; the card,
    // message, icon and notice getters below rely on theirs in the same way.
    return TextColorsValue::from(*m_current.extension<TextColors>());
}

CardColorsValue Theme::cardColors() const {
    return CardColorsValue::from(*m_current.extension<CardColors>());
}

MessageColorsValue Theme::messageColors() const {
    return MessageColorsValue::from(*m_current.extension<MessageColors>());
}

IconColorsValue Theme::iconColors() const {
    return IconColorsValue::from(*m_current.extension<IconColors>());
}

NoticeColorsValue Theme::noticeColors() const {
    return NoticeColorsValue::from(*m_current.extension<NoticeColors>());
}

InputDecorationValue Theme::inputDecoration() const {
    return InputDecorationValue::from(m_current.inputDecoration);
}

InputDecorationValue Theme::menuInputDecoration() const {
    return InputDecorationValue::from(m_current.menuInputDecoration);
}

SegmentedButtonValue Theme::segmentedButton() const {
    return SegmentedButtonValue::from(m_current.segmentedButton);
}

ColorSchemeValue Theme::schemeOf(const QString& paletteId, bool dark) const {
    // The list is held in a local because the palette reference taken below may point into it.
    // Once the cubit is destroyed, m_cubit is null and the supported palettes are used.
    const QList<ThemePaletteEntity> palettes =
        m_cubit ? m_cubit->state().palettes : supportedThemePalettes();
    const ThemePalette& palette = *resolveThemePaletteById(paletteId, palettes).palette;
    return ColorSchemeValue::from(dark ? palette.darkScheme : palette.lightScheme);
}

QVariantMap Theme::emojiPickerConfig(qreal height, const QString& noRecentsText) const {
    // The :: is needed to reach the free function; the plain name would find this method instead.
    const EmojiPickerConfig c = ::emojiPickerConfig(height, m_current, noRecentsText);
    QFont noRecentsFont = TextThemeValue::font(m_current.textTheme.fontFamily, c.noRecentsStyle);
    // Enums go out as their names and ARGB numbers as QColor, so QML needs none of the C++ types.
    // The keys are looked up by name: one renamed only here reads as undefined in the view.
    return {
        {QStringLiteral("height"), c.height},
        {QStringLiteral("emojiSetLocale"), c.emojiSetLocale},
        {QStringLiteral("order"), names(c.order)},
        {QStringLiteral("columns"), c.columns},
        {QStringLiteral("emojiSize"), c.emojiSize},
        {QStringLiteral("gridBackground"), color(c.gridBackground)},
        {QStringLiteral("gridSpacing"), c.gridSpacing},
        {QStringLiteral("gridPadding"), c.gridPadding},
        {QStringLiteral("recentsLimit"), c.recentsLimit},
        {QStringLiteral("noRecentsText"), c.noRecentsText},
        {QStringLiteral("noRecentsFont"), noRecentsFont},
        {QStringLiteral("noRecentsColor"), color(c.noRecentsStyle.color)},
        {QStringLiteral("loadingIndicator"), c.loadingIndicator},
        {QStringLiteral("categoryBarHeight"), c.categoryBarHeight},
        {QStringLiteral("tabIndicatorAnimationMs"), c.tabIndicatorAnimationMs},
        {QStringLiteral("initialCategory"), nameOf(c.initialCategory)},
        {QStringLiteral("recentsAsTab"), c.recentsAsTab},
        {QStringLiteral("extraTab"), c.extraTab},
        {QStringLiteral("categoryBarBackground"), color(c.categoryBarBackground)},
        {QStringLiteral("indicatorColor"), color(c.indicatorColor)},
        {QStringLiteral("selectedIconColor"), color(c.selectedIconColor)},
        {QStringLiteral("iconColor"), color(c.iconColor)},
        {QStringLiteral("backspaceColor"), color(c.backspaceColor)},
        {QStringLiteral("categoryDividerColor"), color(c.categoryDividerColor)},
        {QStringLiteral("categories"), names(c.categories)},
        {QStringLiteral("skinTonesEnabled"), c.skinTonesEnabled},
        {QStringLiteral("skinToneBackground"), color(c.skinToneBackground)},
        {QStringLiteral("skinToneIndicatorColor"), color(c.skinToneIndicatorColor)},
        {QStringLiteral("bottomActionBarVisible"), c.bottomActionBarVisible},
        {QStringLiteral("searchBackground"), color(c.searchBackground)},
        {QStringLiteral("searchButtonColor"), color(c.searchButtonColor)},
        {QStringLiteral("searchHint"), c.searchHint},
    };
}

QFont Theme::codeFont() const {
    // Starting from bodyMedium keeps its size and weight; only the family is replaced. The style
    // hint and fixed pitch guide font matching if that family cannot be found.
    QFont font = textTheme().bodyMedium;
    font.setFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

QColor Theme::readableOn(const QColor& text, const QColor& background) const {
    // The minimum is left out, so the free function's default of 4.5 applies.
    return ::readableOn(text, background);
}
