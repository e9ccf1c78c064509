#pragma once

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <exception>

class QQuickTextDocument;
class Translations;

// What the shared views compute, kept out of QML so it can be tested without a window.

// The characters of an emoji's code: hexadecimal digits are one code point, groups of them
// joined by "-" one code point each; anything else gives U+FFFD.
QString unicodeEmojiText(const QString& code);

// Where an avatar loads from: a server-relative address gets the current organization's base
// address in front; "" when there is no address.
QString avatarSource(const QString& url);

// The text of the error snackbar: the server's "msg" of an HTTP error's JSON body, else the
// HTTP error's own message; a server error record's message; anything else "Error".
QString errorSnackBarText(std::exception_ptr error, const Translations& texts);

// The easing curves of the shared views' animations at time t (0 to 1) of a run; a run played
// backwards goes through the same values in reverse. easeOut is the cubic Bézier
// (0, 0, 0.58, 1); easeOutCubic is 1 - (1 - t)^3.
qreal easeOut(qreal t);
qreal easeOutCubic(qreal t);

// The shared views' C++ side, one per process (the QML singleton ViewHelpers).
class ViewHelpers : public QObject {
    Q_OBJECT

public:
    static ViewHelpers* instance();

    Q_INVOKABLE QString emojiText(const QString& code) const { return unicodeEmojiText(code); }
    Q_INVOKABLE QString avatarSource(const QString& url) const { return ::avatarSource(url); }
    // "image://icon/<name>/<colour>": a shipped icon, tinted.
    Q_INVOKABLE QString iconSource(const QString& name, const QColor& color) const;
    // A message is a call when its first link lies on the organization's meeting address.
    Q_INVOKABLE bool isMeetingLink(const QString& firstLink, const QString& meetingAddress) const;
    Q_INVOKABLE QString meetingName(const QString& link) const;
    Q_INVOKABLE qreal easeOut(qreal t) const { return ::easeOut(t); }
    Q_INVOKABLE qreal easeOutCubic(qreal t) const { return ::easeOutCubic(t); }
    // The boxes of the mention chips of a text view's document (mentionChipRects), as rects.
    Q_INVOKABLE QVariantList mentionChipRects(QQuickTextDocument* document) const;
    // placeAnchoredPopup as {x, y, above, arrowX}.
    Q_INVOKABLE QVariantMap anchoredPopupPlacement(const QRectF& anchor, const QSizeF& popup,
                                                   const QRectF& bounds, qreal arrowHeight,
                                                   qreal margin, qreal arrowInset) const;
    // Puts the text on the system clipboard as plain text.
    Q_INVOKABLE void copyText(const QString& text) const;

    // Shows the error's text in the error snackbar of the shown page; nothing happens while
    // no snackbar host is shown.
    void showErrorSnackBar(std::exception_ptr error);
    Q_INVOKABLE void showErrorText(const QString& text) { Q_EMIT errorSnackBarRequested(text); }

Q_SIGNALS:
    void errorSnackBarRequested(const QString& text);
};
