/*
 * Answers what the shared QML views ask for: easing values, emoji text, icon and avatar addresses,
 * meeting links, popup placement and error text. Much of the logic sits in free functions, which
 * the ViewHelpers singleton wraps for QML. Wrappers that share a function's name call it through
 * "::", since a plain call would find the member itself. Errors come in as exception pointers, are
 * turned into text here and leave through the errorSnackBarRequested signal.
 */
#include "core/views/view_helpers.h"

#include <QClipboard>
#include <QColor>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QJsonObject>
#include <QPointF>
#include <QQuickTextDocument>

#include <algorithm>

#include "core/config/app_constants.h"
#include "core/http/http_error.h"
#include "core/utils/helpers.h"
#include "core/utils/server_message_error.h"
#include "core/views/anchored_popup.h"
#include "core/views/message/mention_chips.h"
#include "i18n/locale_settings.h"

qreal easeOut(qreal t) {
    // Built once, on the first call, and reused for later animation steps. The segment lists two
    // control points and the end point; the start (0, 0) is implied.
    static const QEasingCurve curve = [] {
        QEasingCurve bezier(QEasingCurve::BezierSpline);
        bezier.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return bezier;
    }();
    return curve.valueForProgress(t);
}

qreal easeOutCubic(qreal t) {
    // Clamping keeps an overshooting t from leaving the range: 1.2 gives 1, as 1 does, while 0.5
    // gives 0.875.
    const qreal rest = 1 - std::clamp<qreal>(t, 0, 1);
    return 1 - rest * rest * rest;
}

// "1f44d" gives one code point and "1f1fa-1f1f8" two in a row. A single bad group, even the empty
// one after a trailing "-", turns the whole result into U+FFFD rather than part of an emoji.
QString unicodeEmojiText(const QString& code) {
    static const QString replacement(QChar(0xFFFD));
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty()) return replacement;
    QString text;
    for (const QString& group : trimmed.split(QLatin1Char('-'))) {
        bool ok = false;
        const uint point = group.toUInt(&ok, 16);
        // toUInt accepts a sign and "0x"; a code is hexadecimal digits only.
        for (QChar c : group) {
            if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7F)
                ok = false;
        }
        // 0x10FFFF is the last Unicode code point, and surrogates are halves of UTF-16 pairs that
        // can't stand alone.
        if (!ok || group.isEmpty() || point > 0x10FFFF || QChar::isSurrogate(point))
            return replacement;
        const char32_t character = point;
        text += QString::fromUcs4(&character, 1);
    }
    return text;
}

QString avatarSource(const QString& url) {
    if (url.isEmpty()) return {};
    // The one prefix covers both http and https. Any other address is appended to the base as it
    // is, with no slash added between them.
    if (url.startsWith(QLatin1String("http"))) return url;
    return AppConstants::baseUrl + url;
}

QString errorSnackBarText(std::exception_ptr error, const Translations& texts) {
    QString text = texts.error();
    try {
        // Rethrowing is the way to sort an exception_ptr by type. A null pointer throws nothing,
        // so the general error text set above stays, as it does for exception types not named
        // below.
        if (error) std::rethrow_exception(error);
    } catch (const HttpError& http) {
        const std::optional<QJsonObject> body = http.jsonObjectBody();
        if (body && body->value(QLatin1String("msg")).isString())
            text = body->value(QLatin1String("msg")).toString();
        else if (!http.message().trimmed().isEmpty())
            text = http.message();
    } catch (const ServerMessageError& server) {
        text = server.serverMessage();
    } catch (...) {
    }
    return text;
}

ViewHelpers* ViewHelpers::instance() {
    // Held by pointer and not deleted here, so no static destructor runs for it after the
    // application object has gone.
    static ViewHelpers* helpers = new ViewHelpers;
    return helpers;
}

bool ViewHelpers::isMeetingLink(const QString& firstLink, const QString& meetingAddress) const {
    return ::isMeetingLink(firstLink, meetingAddress);
}

QString ViewHelpers::meetingName(const QString& link) const {
    return ::meetingName(link);
}

void ViewHelpers::copyText(const QString& text) const {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

QString ViewHelpers::iconSource(const QString& name, const QColor& color) const {
    // HexArgb puts the alpha first, so opaque red is "#ffff0000". Both values go in with one arg
    // call, so a "%2" inside the name isn't filled in.
    return QStringLiteral("image://icon/%1/%2").arg(name, color.name(QColor::HexArgb));
}

void ViewHelpers::showErrorSnackBar(std::exception_ptr error) {
    Q_EMIT errorSnackBarRequested(errorSnackBarText(std::move(error), t()));
}

QVariantList ViewHelpers::mentionChipRects(QQuickTextDocument* document) const {
    QVariantList rects;
    if (!document || !document->textDocument()) return rects;
    // The boxes are copied out as plain values, so they don't follow later layout changes; the
    // view has to ask again.
    for (const QRectF& rect : ::mentionChipRects(*document->textDocument())) rects.append(rect);
    return rects;
}

QVariantMap ViewHelpers::anchoredPopupPlacement(const QRectF& anchor, const QSizeF& popup,
                                                const QRectF& bounds, qreal arrowHeight,
                                                qreal margin, qreal arrowInset) const {
    const AnchoredPopupPlacement placement =
        placeAnchoredPopup(anchor, popup, bounds, arrowHeight, margin, arrowInset);
    // QML reads these entries by name, so a renamed key would give undefined there instead of a
    // build error.
    return {{QStringLiteral("x"), placement.position.x()},
            {QStringLiteral("y"), placement.position.y()},
            {QStringLiteral("above"), placement.above},
            {QStringLiteral("arrowX"), placement.arrowX}};
}
