#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <QVariantMap>

#include "core/config/app_theme.h"
#include "features/theme/theme_values.h"

class ThemeCubit;
struct ThemeState;

// The theme every view reads its colours, fonts and shapes from: the selected palette in the
// brightness of the theme mode. It follows the theme state holder; a new mode or palette moves
// every colour to the new theme over 200 ms.
class Theme : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY changed)
    Q_PROPERTY(ColorSchemeValue colorScheme READ colorScheme NOTIFY changed)
    Q_PROPERTY(TextColorsValue textColors READ textColors NOTIFY changed)
    Q_PROPERTY(CardColorsValue cardColors READ cardColors NOTIFY changed)
    Q_PROPERTY(MessageColorsValue messageColors READ messageColors NOTIFY changed)
    Q_PROPERTY(IconColorsValue iconColors READ iconColors NOTIFY changed)
    Q_PROPERTY(NoticeColorsValue noticeColors READ noticeColors NOTIFY changed)
    Q_PROPERTY(TextThemeValue textTheme READ textTheme NOTIFY changed)
    // Code in messages: the body medium size in the system's fixed-pitch family.
    Q_PROPERTY(QFont codeFont READ codeFont NOTIFY changed)
    Q_PROPERTY(InputDecorationValue inputDecoration READ inputDecoration NOTIFY changed)
    Q_PROPERTY(InputDecorationValue menuInputDecoration READ menuInputDecoration NOTIFY changed)
    Q_PROPERTY(ButtonValue elevatedButton READ elevatedButton NOTIFY changed)
    Q_PROPERTY(ButtonValue outlinedButton READ outlinedButton NOTIFY changed)
    Q_PROPERTY(SegmentedButtonValue segmentedButton READ segmentedButton NOTIFY changed)
    Q_PROPERTY(BadgeValue badge READ badge NOTIFY changed)
    Q_PROPERTY(qreal textButtonRadius READ textButtonRadius NOTIFY changed)
    Q_PROPERTY(QColor progressTrackColor READ progressTrackColor NOTIFY changed)
    Q_PROPERTY(qreal progressStopIndicatorRadius READ progressStopIndicatorRadius NOTIFY changed)
    Q_PROPERTY(QColor dividerColor READ dividerColor NOTIFY changed)
    Q_PROPERTY(QColor disabledColor READ disabledColor NOTIFY changed)
    Q_PROPERTY(QColor appBarSurfaceTint READ appBarSurfaceTint NOTIFY changed)
    Q_PROPERTY(qreal appBarRadius READ appBarRadius NOTIFY changed)
    Q_PROPERTY(bool appBarCenterTitle READ appBarCenterTitle NOTIFY changed)
    Q_PROPERTY(qreal dialogRadius READ dialogRadius NOTIFY changed)
    Q_PROPERTY(qreal listTileRadius READ listTileRadius NOTIFY changed)
    Q_PROPERTY(qreal menuRadius READ menuRadius NOTIFY changed)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY changed)
    // The primary colour for text: links, names, text buttons (the primary itself is for fills).
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY changed)
    // Colours some views name outright, the same in every palette and brightness.
    Q_PROPERTY(QColor placeholderGrey READ placeholderGrey CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor black READ black CONSTANT)
    Q_PROPERTY(QColor errorSnackBar READ errorSnackBar CONSTANT)
    Q_PROPERTY(QColor previewBorder READ previewBorder CONSTANT)
    Q_PROPERTY(QColor callGreen READ callGreen CONSTANT)
    Q_PROPERTY(QColor topicMark READ topicMark CONSTANT)
    Q_PROPERTY(QColor topicTitleMark READ topicTitleMark CONSTANT)
    Q_PROPERTY(QColor starredAccent READ starredAccent CONSTANT)
    Q_PROPERTY(QColor mentionsAccent READ mentionsAccent CONSTANT)
    Q_PROPERTY(QColor reactionsAccent READ reactionsAccent CONSTANT)
    Q_PROPERTY(QColor draftsAccent READ draftsAccent CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)

public:
    explicit Theme(ThemeCubit* cubit, QObject* parent = nullptr);

    // The theme as it is drawn now, part way through a change while one runs.
    const AppTheme& current() const { return m_current; }
    // The theme a running change ends at.
    const AppTheme& target() const { return m_target; }

    bool dark() const { return m_current.brightness == Brightness::dark; }
    QString fontFamily() const { return m_current.textTheme.fontFamily; }
    ColorSchemeValue colorScheme() const { return ColorSchemeValue::from(m_current.colorScheme); }
    TextColorsValue textColors() const;
    CardColorsValue cardColors() const;
    MessageColorsValue messageColors() const;
    IconColorsValue iconColors() const;
    NoticeColorsValue noticeColors() const;
    TextThemeValue textTheme() const { return TextThemeValue::from(m_current.textTheme); }
    QFont codeFont() const;
    InputDecorationValue inputDecoration() const;
    InputDecorationValue menuInputDecoration() const;
    ButtonValue elevatedButton() const { return ButtonValue::from(m_current.elevatedButton); }
    ButtonValue outlinedButton() const { return ButtonValue::from(m_current.outlinedButton); }
    SegmentedButtonValue segmentedButton() const;
    BadgeValue badge() const { return BadgeValue::from(m_current.badge); }
    qreal textButtonRadius() const { return m_current.textButtonRadius; }
    QColor progressTrackColor() const { return QColor::fromRgba(m_current.progressTrackColor); }
    qreal progressStopIndicatorRadius() const { return m_current.progressStopIndicatorRadius; }
    QColor dividerColor() const { return QColor::fromRgba(m_current.dividerColor); }
    // Icons and texts of controls that cannot be used now: 38 % of black, or of white in dark.
    QColor disabledColor() const {
        return QColor::fromRgba(dark() ? 0x62FFFFFF : 0x61000000);
    }
    QColor appBarSurfaceTint() const { return QColor::fromRgba(m_current.appBarSurfaceTint); }
    qreal appBarRadius() const { return m_current.appBarRadius; }
    bool appBarCenterTitle() const { return m_current.appBarCenterTitle; }
    qreal dialogRadius() const { return m_current.dialogRadius; }
    qreal listTileRadius() const { return m_current.listTileRadius; }
    qreal menuRadius() const { return m_current.menuRadius; }
    QColor pageBackground() const { return QColor::fromRgba(m_current.pageBackground); }
    QColor primaryText() const { return QColor::fromRgba(m_current.primaryText); }
    // Light grey (shade 200) behind a picture that is still loading.
    static QColor placeholderGrey() { return QColor::fromRgba(0xFFEEEEEE); }
    static QColor white() { return QColor::fromRgba(0xFFFFFFFF); }
    // Behind a picture shown full screen.
    static QColor black() { return QColor::fromRgba(0xFF000000); }
    static QColor errorSnackBar() { return QColor::fromRgba(0xFFD32F2F); }
    // Black at 12 %: the ring of a palette preview's circles.
    static QColor previewBorder() { return QColor::fromRgba(0x1F000000); }
    // The running call's label and the confirming check marks of the chat list.
    static QColor callGreen() { return QColor::fromRgba(0xFF26C038); }
    // The small upright bar before a message's topic.
    static QColor topicMark() { return QColor::fromRgba(0xFFFF9800); }
    // The bar before the topic of a conversation's header: the orange of a channel without a
    // colour of its own.
    static QColor topicTitleMark() { return QColor::fromRgba(0xFFFF8438); }
    // The circles behind the icons of the "My activity" entries and their screens' titles.
    static QColor starredAccent() { return QColor::fromRgba(0xFFF04C4C); }
    static QColor mentionsAccent() { return QColor::fromRgba(0xFFF0CA4C); }
    static QColor reactionsAccent() { return QColor::fromRgba(0xFF58A333); }
    static QColor draftsAccent() { return QColor::fromRgba(0xFFB86BEF); }
    // Black at 40 %: the layer a modal dialog dims the window with.
    static QColor scrim() { return QColor::fromRgba(0x66000000); }

    // A palette's colour scheme in either brightness, for palette previews.
    Q_INVOKABLE ColorSchemeValue schemeOf(const QString& paletteId, bool dark) const;
    // The composer's emoji picker settings in the current theme; height is the panel height of
    // the emoji keyboard, noRecentsText the translated "No recent emoji".
    // The colour as text on that background, darkened or lightened until it reads (4.5:1).
    Q_INVOKABLE QColor readableOn(const QColor& text, const QColor& background) const;
    Q_INVOKABLE QVariantMap emojiPickerConfig(qreal height, const QString& noRecentsText) const;

Q_SIGNALS:
    void changed();

private:
    void follow(const ThemeState& state);
    void step(double t);

    QPointer<ThemeCubit> m_cubit;
    AppTheme m_from;
    AppTheme m_target;
    AppTheme m_current;
    QVariantAnimation m_animation;
};
