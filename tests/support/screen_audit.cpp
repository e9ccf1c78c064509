#include "screen_audit.h"

#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QHash>
#include <QImage>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>
#include <functional>

#include "features/theme/contrast.h"

namespace screen_audit {
namespace {

bool isTextItem(const QQuickItem* item) {
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") ||
           item->inherits("QQuickTextEdit");
}

// The text as a reader sees it: a field's shown text (dots for a password), and rich text,
// styled text and Markdown without their markup.
QString readableText(const QQuickItem* item) {
    if (item->inherits("QQuickTextInput")) return item->property("displayText").toString();
    const QString text = item->property("text").toString();
    // Text.PlainText 0, RichText 1, AutoText 2, MarkdownText 3, StyledText 4.
    const int format = item->property("textFormat").toInt();
    if (format == 0) return text;
    if (format == 3) {
        QTextDocument document;
        document.setMarkdown(text);
        return document.toPlainText();
    }
    if (format == 2 && !Qt::mightBeRichText(text)) return text;
    return QTextDocumentFragment::fromHtml(text).toPlainText();
}

// A shown popup that dims what lies under it (a modal dialog or menu): the popup's own item.
bool isDimmingPopup(const QQuickItem* item) {
    if (!item->inherits("QQuickPopupItem") || !item->isVisible()) return false;
    const QObject* popup = item->parent();
    return popup && popup->property("dim").toBool() && popup->property("visible").toBool();
}

// Walks the items; `covered` is the overlay of the window while a dimming popup is open: the
// items under the dim, everything but the overlay, count as inactive.
void collect(QQuickItem* item, qreal opacity, bool enabled, const QRectF& clip,
             const QQuickItem* covered, QList<ShownText>& out) {
    if (!item->isVisible()) return;
    opacity *= item->opacity();
    if (opacity <= 0) return;
    enabled = enabled && item->isEnabled();
    if (covered && item->parentItem() == covered->parentItem() && item != covered) enabled = false;
    QRectF inside = clip;
    if (item->clip()) inside &= item->mapRectToScene(item->clipRect());
    if (inside.isEmpty()) return;
    if (isTextItem(item)) {
        const QString text = readableText(item);
        const QColor color = item->property("color").value<QColor>();
        const QRectF area = item->mapRectToScene(item->boundingRect()) & inside;
        if (!text.trimmed().isEmpty() && color.alphaF() > 0 && area.width() >= 1 &&
            area.height() >= 1)
            out.append({item, text, area, opacity, enabled});
    }
    for (QQuickItem* child : item->childItems())
        collect(child, opacity, enabled, inside, covered, out);
}

// A QML type's class name without the engine's suffix, a Qt Quick type's without "QQuick".
QString typeName(const QObject* object) {
    QString name = QString::fromLatin1(object->metaObject()->className());
    name.remove(QRegularExpression(QStringLiteral("(_QML(TYPE)?_\\d+)+$")));
    if (name.startsWith(QLatin1String("QQuick"))) name = name.mid(6);
    return name;
}

bool isQmlComponent(const QObject* object) {
    return QByteArray(object->metaObject()->className()).contains("_QML");
}

// Where the item is: its object name or type, the nearest named item above it, and the
// nearest component of the program's own that holds it ("label in updateRefresh (Button)").
QString locator(const QQuickItem* item) {
    QString where = item->objectName().isEmpty() ? typeName(item) : item->objectName();
    QString named;
    QString component;
    for (const QQuickItem* above = item->parentItem(); above; above = above->parentItem()) {
        if (component.isEmpty() && isQmlComponent(above)) component = typeName(above);
        if (!above->objectName().isEmpty()) {
            named = above->objectName();
            break;
        }
    }
    if (!named.isEmpty()) where += QStringLiteral(" in ") + named;
    if (!component.isEmpty() && component != named) where += QStringLiteral(" (%1)").arg(component);
    return where;
}

bool insideOf(const QQuickItem* item, const QQuickItem* ancestor) {
    for (; item; item = item->parentItem())
        if (item == ancestor) return true;
    return false;
}

// What of the area a covering rectangle leaves in view: the area itself when they do not meet,
// nothing when it is covered whole, else the largest strip beside the covering rectangle.
QRectF uncoveredPart(const QRectF& area, const QRectF& cover) {
    const QRectF common = area & cover;
    if (common.isEmpty()) return area;
    const QList<QRectF> strips{
        QRectF(area.left(), area.top(), common.left() - area.left(), area.height()),
        QRectF(common.right(), area.top(), area.right() - common.right(), area.height()),
        QRectF(area.left(), area.top(), area.width(), common.top() - area.top()),
        QRectF(area.left(), common.bottom(), area.width(), area.bottom() - common.bottom())};
    QRectF largest;
    for (const QRectF& strip : strips) {
        if (strip.width() > 0 && strip.height() > 0 &&
            strip.width() * strip.height() > largest.width() * largest.height())
            largest = strip;
    }
    return largest;
}

QString quoted(const QString& text) {
    QString line = text.simplified();
    if (line.size() > 40) line = line.left(39) + QChar(0x2026);
    return QLatin1Char('"') + line + QLatin1Char('"');
}

// The most common colour of the rectangle of the image, transparent pixels over white (the
// window's backing when nothing is drawn). Large areas are sampled on a grid.
QColor commonColour(const QImage& image, const QRect& rect) {
    const qint64 pixels = qint64(rect.width()) * rect.height();
    const int step = std::max(1, int(std::sqrt(double(pixels) / 40000.0)));
    QHash<QRgb, int> counts;
    QRgb best = qRgb(255, 255, 255);
    int bestCount = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += step) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = rect.left(); x <= rect.right(); x += step) {
            const QRgb pixel = line[x];
            const int count = ++counts[pixel];
            if (count > bestCount) {
                bestCount = count;
                best = pixel;
            }
        }
    }
    const int alpha = qAlpha(best);
    const auto over = [alpha](int c) { return (c * alpha + 255 * (255 - alpha)) / 255; };
    return QColor(over(qRed(best)), over(qGreen(best)), over(qBlue(best)));
}

QColor blended(const QColor& top, qreal alpha, const QColor& under) {
    const auto mix = [alpha](int a, int b) {
        return int(std::lround(a * alpha + b * (1 - alpha)));
    };
    return QColor(mix(top.red(), under.red()), mix(top.green(), under.green()),
                  mix(top.blue(), under.blue()));
}

// Emoji are drawn in their own colours, whatever the text's colour: an emoji font, or nothing
// but pictographs (1F000 and up) with their joiners and selectors.
bool isEmojiOnly(const ShownText& shown) {
    const QFont font = shown.item->property("font").value<QFont>();
    if (font.family().contains(QLatin1String("Emoji"), Qt::CaseInsensitive)) return true;
    const QList<uint> codes = shown.text.toUcs4();
    return std::all_of(codes.cbegin(), codes.cend(), [](uint code) {
        return code >= 0x1F000 || code == 0xFE0F || code == 0x200D || code == 0x20E3 ||
               QChar::isSpace(code);
    });
}

bool isIconBlock(char32_t code) {
    return (code >= 0x2190 && code <= 0x21FF) || (code >= 0x2300 && code <= 0x23FF) ||
           (code >= 0x25A0 && code <= 0x25FF) || (code >= 0x2600 && code <= 0x26FF) ||
           (code >= 0x2700 && code <= 0x27BF) || (code >= 0x2900 && code <= 0x297F) ||
           (code >= 0x2B00 && code <= 0x2BFF);
}

QString codeName(char32_t code) {
    return QStringLiteral("U+") + QString::number(uint(code), 16).toUpper().rightJustified(4, '0');
}

// One pattern for every name, longest first so that "Acme Design" goes before "Acme".
QRegularExpression namesPattern(QStringList names) {
    names.removeAll(QString());
    if (names.isEmpty()) return {};
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QStringList escaped;
    for (const QString& name : std::as_const(names))
        escaped.append(QRegularExpression::escape(name));
    return QRegularExpression(QStringLiteral("(?<![\\p{L}\\p{N}])(?:%1)(?![\\p{L}\\p{N}])")
                                  .arg(escaped.join(QLatin1Char('|'))),
                              QRegularExpression::UseUnicodePropertiesOption);
}

}  // namespace

QList<ShownText> shownTexts(QQuickWindow* window) {
    QList<ShownText> texts;
    if (!window || !window->contentItem()) return texts;
    // The window's overlay holds its popups; with a dimming one open, the rest is beneath it.
    const QQuickItem* covered = nullptr;
    for (const QQuickItem* child : window->contentItem()->childItems()) {
        if (!child->inherits("QQuickOverlay")) continue;
        const QList<QQuickItem*> popups = child->childItems();
        if (std::any_of(popups.cbegin(), popups.cend(), isDimmingPopup)) covered = child;
    }
    collect(window->contentItem(), 1, true, QRectF(0, 0, window->width(), window->height()),
            covered, texts);
    // An open popup (a menu) and a shown error bar are drawn over the window's other items:
    // what they cover is not seen.
    QList<const QQuickItem*> covers;
    for (const QQuickItem* child : window->contentItem()->childItems()) {
        if (!child->inherits("QQuickOverlay")) continue;
        for (const QQuickItem* popup : child->childItems()) {
            if (popup->inherits("QQuickPopupItem") && popup->isVisible() && popup->opacity() > 0)
                covers.append(popup);
        }
    }
    const std::function<void(const QQuickItem*)> findBars = [&](const QQuickItem* item) {
        if (item->objectName() == QLatin1String("errorSnackBarBar") && item->isVisible() &&
            item->opacity() > 0)
            covers.append(item);
        for (const QQuickItem* child : item->childItems()) findBars(child);
    };
    findBars(window->contentItem());
    if (covers.isEmpty()) return texts;
    QList<ShownText> seen;
    for (ShownText shown : std::as_const(texts)) {
        // A popup hides the items outside the overlay that holds it, a bar those outside its host.
        for (const QQuickItem* cover : std::as_const(covers)) {
            if (!insideOf(shown.item, cover->parentItem()))
                shown.area =
                    uncoveredPart(shown.area, cover->mapRectToScene(cover->boundingRect()));
        }
        if (shown.area.width() >= 1 && shown.area.height() >= 1) seen.append(shown);
    }
    return seen;
}

QList<Finding> checkLegibility(QQuickWindow* window) {
    QList<ShownText> texts = shownTexts(window);
    texts.erase(
        std::remove_if(texts.begin(), texts.end(),
                       [](const ShownText& shown) { return !shown.enabled || isEmojiOnly(shown); }),
        texts.end());
    QList<Finding> findings;
    if (texts.isEmpty()) return findings;
    // What is drawn behind the texts: one grab with all of them hidden.
    QList<qreal> opacities;
    for (const ShownText& shown : std::as_const(texts)) {
        opacities.append(shown.item->opacity());
        shown.item->setOpacity(0);
    }
    QImage behind = window->grabWindow();
    for (int i = 0; i < texts.size(); ++i) {
        if (texts[i].item) texts[i].item->setOpacity(opacities[i]);
    }
    behind = behind.convertToFormat(QImage::Format_ARGB32);
    const qreal ratio = behind.devicePixelRatio();
    for (const ShownText& shown : std::as_const(texts)) {
        if (!shown.item) continue;
        const QRectF area(shown.area.topLeft() * ratio, shown.area.size() * ratio);
        const QRect pixels = area.toAlignedRect() & behind.rect();
        if (pixels.isEmpty()) continue;
        const QColor background = commonColour(behind, pixels);
        const QColor color = shown.item->property("color").value<QColor>();
        const QColor seen = blended(color, color.alphaF() * shown.opacity, background);
        const double contrast = ::contrastRatio(seen, background);
        const int pixelSize = QFontInfo(shown.item->property("font").value<QFont>()).pixelSize();
        const double needed = pixelSize >= 18 ? 3.0 : 4.5;
        if (contrast >= needed) continue;
        findings.append({QStringLiteral("legibility"),
                         QStringLiteral("%1 %2 on %3 %4:1 < %5 (%6 px) at %7")
                             .arg(quoted(shown.text), seen.name(), background.name())
                             .arg(contrast, 0, 'f', 2)
                             .arg(needed, 0, 'f', 1)
                             .arg(pixelSize)
                             .arg(locator(shown.item))});
    }
    return findings;
}

QList<Finding> checkIconGlyphs(QQuickWindow* window) {
    QList<Finding> findings;
    for (const ShownText& shown : shownTexts(window)) {
        // Text drawn in a colour emoji font is an emoji, whatever its block.
        const QFont font = shown.item->property("font").value<QFont>();
        if (font.family().contains(QLatin1String("Emoji"), Qt::CaseInsensitive)) continue;
        const QString trimmed = shown.text.trimmed();
        QStringList found;
        if (trimmed == QString(QChar(0x2013)) || trimmed == QString(QChar(0x2014)) ||
            trimmed == QString(QChar(0x00D7)))
            found.append(codeName(trimmed.at(0).unicode()));
        const QList<uint> codes = shown.text.toUcs4();
        for (qsizetype i = 0; i < codes.size(); ++i) {
            // A symbol with the emoji presentation selector asks for its emoji: content.
            const bool emoji = i + 1 < codes.size() && codes[i + 1] == 0xFE0F;
            if (isIconBlock(codes[i]) && !emoji) found.append(codeName(codes[i]));
        }
        if (found.isEmpty()) continue;
        found.removeDuplicates();
        findings.append(
            {QStringLiteral("icon-glyph"),
             QStringLiteral("%1 %2 at %3")
                 .arg(quoted(shown.text), found.join(QLatin1Char(' ')), locator(shown.item))});
    }
    return findings;
}

QList<Finding> checkEnglish(QQuickWindow* window, const QStringList& names) {
    static const QRegularExpression email(QStringLiteral("[^\\s@<>()\"']+@[^\\s@<>()\"']+"));
    static const QRegularExpression url(
        QStringLiteral("\\b(?:[A-Za-z][A-Za-z0-9+.-]*://|www\\.)[^\\s<>\"']*"));
    static const QRegularExpression host(
        QStringLiteral("\\b(?:[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?\\.)+[A-Za-z]{2,}"
                       "(?::\\d+)?(?:/[^\\s<>\"']*)?"));
    // A version number with its pre-release and build parts: 0.3.0-dev.6, 0.2.0+41.
    static const QRegularExpression version(
        QStringLiteral("\\b\\d+(?:\\.\\d+)+(?:-[A-Za-z0-9.]+)?(?:\\+[A-Za-z0-9.]+)?"));
    // A generated identifier, a meeting's room say: lower-case parts joined by hyphens, ending
    // in a number (bravo-review-3136). It names something, it does not speak.
    static const QRegularExpression identifier(QStringLiteral("\\b[a-z]+(?:-[a-z]+)*-\\d+\\b"));
    static const QRegularExpression word(QStringLiteral("\\p{L}+"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    const QRegularExpression named = namesPattern(names);
    QList<Finding> findings;
    for (const ShownText& shown : shownTexts(window)) {
        QString text = shown.text;
        if (!named.pattern().isEmpty()) text.replace(named, QStringLiteral(" "));
        text.replace(url, QStringLiteral(" "));
        text.replace(email, QStringLiteral(" "));
        text.replace(host, QStringLiteral(" "));
        text.replace(version, QStringLiteral(" "));
        text.replace(identifier, QStringLiteral(" "));
        QStringList words;
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const QString found = it.next().captured();
            if (found.count(latin) >= 2) words.append(found);
        }
        if (words.isEmpty()) continue;
        words.removeDuplicates();
        findings.append(
            {QStringLiteral("english"),
             QStringLiteral("%1 (%2) at %3")
                 .arg(quoted(shown.text), words.join(QStringLiteral(", ")), locator(shown.item))});
    }
    return findings;
}

QList<Finding> audit(QQuickWindow* window, bool russian, const QStringList& names) {
    QList<Finding> findings = checkLegibility(window);
    findings += checkIconGlyphs(window);
    if (russian) findings += checkEnglish(window, names);
    return findings;
}

QStringList readNames(const QString& path) {
    QStringList names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return names;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString name = line.trimmed();
        if (!name.isEmpty() && !name.startsWith(QLatin1Char('#'))) names.append(name);
    }
    return names;
}

}  // namespace screen_audit
