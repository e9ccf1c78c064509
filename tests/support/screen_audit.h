#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QStringList>

class QQuickWindow;

// Checks of a settled window as a reader sees it: every text can be read against what is drawn
// behind it, icons are drawn as icons rather than Unicode symbols, and a Russian window shows no
// English words beyond names and addresses. The screenshot renderer runs them on every frame it
// takes; the checks' own tests run them on small planted windows.
namespace screen_audit {

// One fault: the check's name ("legibility", "icon-glyph", "english") and what was found where.
struct Finding {
    QString check;
    QString details;
};

// A text item a reader can see: shown, not fully transparent, with some part inside the window
// and inside every clipping item above it.
struct ShownText {
    QPointer<QQuickItem> item;
    QString text;         // as read: rich text and markup reduced to their plain text
    QRectF area;          // the visible part of its painted text, in scene coordinates
    qreal opacity = 1;    // its own opacity times that of every item above it
    bool enabled = true;  // false under a disabled item (an inactive control) or beneath the
                          // dim of an open modal popup
};

// The shown texts of the window (Text, TextInput and TextEdit items), in item-tree order.
QList<ShownText> shownTexts(QQuickWindow* window);

// Every shown, enabled text against the colour behind it: the most common colour of its area in
// one grab of the window with all shown texts hidden. Requires 4.5:1, or 3:1 from 18 px.
QList<Finding> checkLegibility(QQuickWindow* window);
// Shown texts with a Unicode arrow, technical sign, geometric shape, symbol or dingbat, or that
// are a lone dash or cross: a symbol standing in for an icon. Emoji are content.
QList<Finding> checkIconGlyphs(QQuickWindow* window);
// Words of two or more Latin letters in shown texts, beyond the given names (organizations,
// people, channels, topics, services, the product's own), e-mail, web and host addresses,
// version numbers and generated identifiers (bravo-review-3136).
QList<Finding> checkEnglish(QQuickWindow* window, const QStringList& names);

// All three; the English check only for a Russian window.
QList<Finding> audit(QQuickWindow* window, bool russian, const QStringList& names);

// The names of a names file: one a line, '#' starts a comment line, blank lines are skipped.
QStringList readNames(const QString& path);

}  // namespace screen_audit
