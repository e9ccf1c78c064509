/*
 * Turns the HTML of one message into a list of blocks (text, image, video, file, code, quote,
 * spoiler, notice) with a plain text beside them. The body is measured first; one that fits is
 * parsed and walked recursively, and each element either becomes a block of its own or writes into
 * the text run of the innermost Container. Paragraphs and inline tags are opened lazily by
 * beginContent, once something is drawn, and closeRun turns the run into a block before another
 * block follows. Quotes and spoilers push a Container and take it off with finish. Limits on
 * characters, elements and table cells are counted across the whole message, and passing one adds
 * the notice at the end.
 */
#include "core/views/message/message_html_renderer.h"

#include <QColor>
#include <QSet>
#include <QUrl>

#include <gumbo.h>

#include <cctype>
#include <cstring>
#include <string_view>

#include "core/http/unasked_fetch.h"
#include "core/utils/helpers.h"
#include "core/views/media_image_provider.h"
#include "core/views/message/html_budget.h"
#include "core/views/message/mention_chips.h"
#include "core/views/view_helpers.h"

namespace {
// An emoji of the text as the 14-pixel emoji view draws it, whatever the text's size: the
// colour emoji font at 29/34 of the view's size.
constexpr auto kBodyEmojiStyle = "font-family:'Noto Color Emoji';font-size:12px";

// ---------------------------------------------------------------------------------------------
// Reading the parsed document.

const char* attributeOf(const GumboElement& element, const char* name) {
    const GumboAttribute* found = gumbo_get_attribute(&element.attributes, name);
    return found ? found->value : nullptr;
}

QString attributeText(const GumboElement& element, const char* name) {
    // A missing attribute gives a null string and an empty one an empty string; callers here test
    // isEmpty(), which treats them alike.
    const char* value = attributeOf(element, name);
    return value ? QString::fromUtf8(value) : QString();
}

bool isHtmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isHtmlSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f';
}

// The class attribute's names, without copies.
class Classes {
public:
    explicit Classes(const GumboElement& element) {
        const char* value = attributeOf(element, "class");
        if (!value) return;
        const std::string_view text(value);
        std::size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && isHtmlSpace(text[i])) ++i;
            std::size_t j = i;
            while (j < text.size() && !isHtmlSpace(text[j])) ++j;
            // The views point into the attribute's value in the parsed tree, so they stay valid
            // until the output is destroyed, even after this object is gone. Names after the
            // sixteenth are ignored.
            if (j > i && m_count < kMax) m_names[m_count++] = text.substr(i, j - i);
            i = j;
        }
    }

    bool empty() const { return m_count == 0; }
    bool has(std::string_view name) const {
        for (int i = 0; i < m_count; ++i) {
            if (m_names[i] == name) return true;
        }
        return false;
    }
    // The first name containing `part`, or empty.
    std::string_view firstContaining(std::string_view part) const {
        for (int i = 0; i < m_count; ++i) {
            if (m_names[i].find(part) != std::string_view::npos) return m_names[i];
        }
        return {};
    }
    const std::string_view* begin() const { return m_names; }
    const std::string_view* end() const { return m_names + m_count; }

private:
    static constexpr int kMax = 16;
    std::string_view m_names[kMax];
    int m_count = 0;
};

const GumboElement* elementOf(const GumboNode* node) {
    // Null for a null node and for text, but also for a template node, whose type differs although
    // it holds an element as well.
    return node && node->type == GUMBO_NODE_ELEMENT ? &node->v.element : nullptr;
}

// The name of an element the parser has no tag for ("annotation" in a formula).
std::string_view unknownTagName(const GumboElement& element) {
    // original_tag covers the whole start tag as written; the call narrows this copy of the piece
    // to the name. The result is a view into the UTF-8 bytes that were parsed.
    GumboStringPiece name = element.original_tag;
    gumbo_tag_from_original_text(&name);
    return std::string_view(name.data, name.length);
}

bool isNamed(const GumboElement& element, std::string_view name) {
    if (element.tag != GUMBO_TAG_UNKNOWN) return false;
    const std::string_view tag = unknownTagName(element);
    if (tag.size() != name.size()) return false;
    for (std::size_t i = 0; i < tag.size(); ++i) {
        // Only the document's side is lowered, so `name` must be given in lower case.
        if (std::tolower(static_cast<unsigned char>(tag[i])) != name[i]) return false;
    }
    return true;
}

QString tagNameOf(const GumboElement& element) {
    if (element.tag == GUMBO_TAG_UNKNOWN) {
        const std::string_view name = unknownTagName(element);
        return QString::fromUtf8(name.data(), qsizetype(name.size())).toLower();
    }
    return QString::fromUtf8(gumbo_normalized_tagname(element.tag));
}

// Text of all descendants, as the document holds it. Without recursion: a body may nest deeply.
void appendTextContent(const GumboNode* root, QString& out) {
    // An explicit stack. Children are pushed last to first, so the first child is taken off next
    // and the text comes out in document order.
    QList<const GumboNode*> stack{root};
    while (!stack.isEmpty()) {
        const GumboNode* node = stack.takeLast();
        switch (node->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA:
                out += QString::fromUtf8(node->v.text.text);
                break;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE:
                for (unsigned int i = node->v.element.children.length; i > 0; --i)
                    stack.append(
                        static_cast<const GumboNode*>(node->v.element.children.data[i - 1]));
                break;
            default:
                break;
        }
    }
}

QString textContent(const GumboNode* node) {
    QString out;
    appendTextContent(node, out);
    return out;
}

const GumboNode* childAt(const GumboElement& element, unsigned int i) {
    return static_cast<const GumboNode*>(element.children.data[i]);
}

// The first descendant element named `name` (a tag the parser does not know), in document order.
const GumboNode* findNamed(const GumboNode* root, std::string_view name) {
    QList<const GumboNode*> stack{root};
    while (!stack.isEmpty()) {
        const GumboNode* node = stack.takeLast();
        const GumboElement* element = elementOf(node);
        if (!element) continue;
        // Tested as a node is taken off the stack, so a parent wins over its descendants and an
        // earlier branch over a later one. The root itself can match.
        if (isNamed(*element, name)) return node;
        for (unsigned int i = element->children.length; i > 0; --i)
            stack.append(childAt(*element, i - 1));
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Writing rich text.

void appendEscaped(QString& out, const QChar* text, qsizetype length) {
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
            // The quote is escaped too because the same function fills attribute values such as
            // href and src, where a bare one would end the value.
            case u'&':
                out += QLatin1String("&amp;");
                break;
            case u'<':
                out += QLatin1String("&lt;");
                break;
            case u'>':
                out += QLatin1String("&gt;");
                break;
            case u'"':
                out += QLatin1String("&quot;");
                break;
            default:
                out += c;
        }
    }
}

void appendEscaped(QString& out, const QString& text) {
    appendEscaped(out, text.constData(), text.size());
}

QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    appendEscaped(out, text);
    return out;
}

QString colourText(const QColor& colour) {
    // An opaque colour is written as "#rrggbb"; one with transparency as "#aarrggbb", with the
    // alpha first.
    return colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

std::optional<QString> readColour(const QVariant& value) {
    QColor colour;
    // Accepts a QColor or whatever converts to a string that QColor can read. Something else
    // leaves the colour invalid, and the caller then keeps its default.
    if (value.metaType().id() == QMetaType::QColor) {
        colour = value.value<QColor>();
    } else if (value.canConvert<QString>()) {
        colour = QColor::fromString(value.toString().trimmed());
    }
    if (!colour.isValid()) return std::nullopt;
    return colourText(colour);
}

bool isWholeNumber(const char* text) {
    if (!text || !*text) return false;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
    }
    // Digits only, so "*", "-1" and the empty text fail. Eighteen digits fit a signed 64-bit
    // integer whatever they are, while nineteen may not.
    return std::strlen(text) <= 18;
}

bool isWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// An image's own address: http or https, a relative one completed with the base.
std::optional<QString> webAddress(const QString& address, const QString& baseUrl) {
    const std::optional<QUrl> url = parseUrlWithBase(address, baseUrl);
    if (!url || !isWebScheme(*url)) return std::nullopt;
    return url->toString(QUrl::FullyEncoded);
}

// Whether a picture at this address may be fetched as the message is drawn (see
// isUnaskedFetchAllowed); one that may not is left as a link, for the reader to choose.
bool isDrawable(const QString& address, const QString& baseUrl) {
    return isUnaskedFetchAllowed(QUrl(address, QUrl::StrictMode), baseUrl);
}

// webAddress, for a picture drawn without a link to fall back on: none when it may not be drawn.
std::optional<QString> drawableAddress(const QString& address, const QString& baseUrl) {
    std::optional<QString> url = webAddress(address, baseUrl);
    if (url && !isDrawable(*url, baseUrl)) return std::nullopt;
    return url;
}

bool isInsideLink(const GumboNode* node) {
    // Starts at the parent, so the node's own href does not count, and an anchor without an href
    // is no link.
    for (const GumboNode* up = node->parent; up; up = up->parent) {
        const GumboElement* element = elementOf(up);
        if (element && element->tag == GUMBO_TAG_A && attributeOf(*element, "href")) return true;
    }
    return false;
}

bool isVideoExtension(const QString& extension) {
    static const QSet<QString> videos{
        QStringLiteral("mp4"),  QStringLiteral("mov"), QStringLiteral("m4v"), QStringLiteral("mkv"),
        QStringLiteral("webm"), QStringLiteral("avi"), QStringLiteral("3gp"), QStringLiteral("3g2"),
        QStringLiteral("ts"),   QStringLiteral("m2ts")};
    return videos.contains(extension);
}

bool hasUploadImageType(const GumboElement& element) {
    // Looks at the values of the element's attributes whatever their names are, and the value must
    // be exactly one of these four types.
    for (unsigned int i = 0; i < element.attributes.length; ++i) {
        const char* value = static_cast<const GumboAttribute*>(element.attributes.data[i])->value;
        if (std::strcmp(value, "image/png") == 0 || std::strcmp(value, "image/jpeg") == 0 ||
            std::strcmp(value, "image/gif") == 0 || std::strcmp(value, "image/webp") == 0)
            return true;
    }
    return false;
}

bool isQuoteCode(const GumboElement& pre) {
    // Checks direct children only: a "code" element deeper inside does not make the block a quote.
    for (unsigned int i = 0; i < pre.children.length; ++i) {
        const GumboElement* child = elementOf(childAt(pre, i));
        if (child && child->tag == GUMBO_TAG_CODE) {
            const Classes classes(*child);
            if (classes.has("quote") || classes.has("language-quote")) return true;
        }
    }
    return false;
}

// "text-align" of a table cell: its align attribute, or the declaration in its style.
QString cellAlignment(const GumboElement& cell) {
    QString align = attributeText(cell, "align").trimmed().toLower();
    if (align.isEmpty()) {
        const QString style = attributeText(cell, "style").toLower();
        const qsizetype at = style.indexOf(QLatin1String("text-align"));
        if (at >= 0) {
            const qsizetype colon = style.indexOf(QLatin1Char(':'), at);
            const qsizetype end = style.indexOf(QLatin1Char(';'), colon);
            // For "text-align: right; color:red" the colon is at 10 and the semicolon at 17, so
            // mid(11, 6) gives " right", trimmed to "right". Without a semicolon the rest of the
            // style is taken.
            if (colon >= 0) align = style.mid(colon + 1, end < 0 ? -1 : end - colon - 1).trimmed();
        }
    }
    static const QSet<QString> known{QStringLiteral("left"), QStringLiteral("center"),
                                     QStringLiteral("right"), QStringLiteral("justify")};
    // One of four fixed words or nothing, which is why tableCell can put the result into its
    // markup without escaping it.
    return known.contains(align) ? align : QString();
}

// The address in a "background-image: url(...)" declaration, or "".
QString backgroundImageOf(const GumboElement& element) {
    const QString style = attributeText(element, "style");
    const qsizetype at = style.indexOf(QLatin1String("url("), 0, Qt::CaseInsensitive);
    if (at < 0) return {};
    const qsizetype end = style.indexOf(QLatin1Char(')'), at);
    if (end < 0) return {};
    // The four characters of "url(" are skipped: "url('a.png')" first gives "'a.png'", and a pair
    // of equal quotes around it is then removed. The address is returned as written, not resolved
    // or checked.
    QString address = style.mid(at + 4, end - at - 4).trimmed();
    if (address.size() >= 2 && (address.front() == u'"' || address.front() == u'\'') &&
        address.back() == address.front())
        address = address.mid(1, address.size() - 2);
    return address.trimmed();
}

// The colour of a code highlighter class, or null for text drawn as is.
const QString* codeColour(std::string_view name, const MessageHtmlPalette& palette) {
    if (name.empty()) return nullptr;
    // The names with a meaning of their own come before the switch on the first letter. "nb" would
    // otherwise get the colour of names, "il" and "dl" none, and a plain "n" would be coloured
    // instead of left as is.
    if (name == "bp" || name == "nb") return &palette.builtin;
    if (name == "nf" || name == "fm") return &palette.function;
    if (name == "dl") return &palette.string;
    if (name == "il") return &palette.number;
    if (name == "n" || name == "p" || name == "w") return nullptr;
    switch (name[0]) {
        case 'k':
            return &palette.keyword;
        case 'n':
        case 'v':
            return &palette.name;
        case 's':
            return &palette.string;
        case 'm':
            return &palette.number;
        case 'c':
            return &palette.comment;
        case 'o':
            return &palette.operatorColor;
        default:
            return nullptr;
    }
}

struct Media {
    // The block as the view receives it, and the line or lines it adds to the container's plain
    // text. An empty `plain` adds none, as for images and videos.
    QVariantMap block;
    QString plain;
};

struct InlineTag {
    QString open;
    QLatin1String close;
    // Whether `open` is in the paragraph now being written. beginContent sets it and
    // closeParagraph clears it, so a style that spans several paragraphs is closed and opened
    // again in each.
    bool emitted = false;
};

struct ListLevel {
    bool ordered = false;
    // The number the next item of an ordered list gets; bullets do not use it.
    int next = 1;
};

struct TableState {
    int rows = 0;
    // Cells written in the current row, set back to zero by tableRow. `rows` counts over the whole
    // table and `cellParagraphs` within one cell.
    int cells = 0;
    int cellParagraphs = 0;
    bool inCell = false;
};

// One list of blocks being built (the body, a quote, a spoiler's content) with the text run it
// is writing.
struct Container {
    // The finished blocks, and their plain text joined by line breaks. Content reaches these when
    // the run below is closed or when a block is pushed.
    QVariantList blocks;
    QString plain;

    QString runHtml;
    QString runPlain;
    // A separator still owed to the plain text. It is written together with the next text, so one
    // that nothing follows does not show.
    QChar plainSeparator;
    bool runHasContent = false;
    int runParagraphs = 0;

    bool paragraphOpen = false;
    // Whether the current line already has something on it. White space is kept only after
    // content, first as `pendingSpace`, and written when more content comes.
    bool lineHasContent = false;
    bool pendingSpace = false;
    QList<InlineTag> inlineTags;
    QList<ListLevel> lists;
    // A list item's marker waits here until the item's first paragraph opens.
    bool hasMarker = false;
    bool markerOrdered = false;
    QString marker;
    int heading = 0;
    bool preWrap = false;
    bool previousInList = false;
    QList<TableState> tables;

    // Media met inside an open paragraph or a table. They are held back so that they do not split
    // it, and closeRun puts them after the text.
    QList<Media> pendingMedia;
    // The header of a spoiler whose content has not come yet. Whatever is drawn before the content
    // turns it into a spoiler without blocks.
    std::optional<QString> openSpoilerHeader;
};

class Renderer {
public:
    Renderer(const MessageHtmlPalette& palette, const QString& baseUrl)
        : m_palette(palette), m_baseUrl(baseUrl) {
        // The middle part of a link's start tag: it closes the quote of the href that the caller
        // has written and adds the style. It is built once, as are the other parts that depend on
        // the palette.
        m_linkOpen = QStringLiteral("\" style=\"color:%1\">").arg(palette.link);
        m_codeOpen = QStringLiteral("<code style=\"background-color:%1;color:%2\">")
                         .arg(palette.codeBackground, palette.codeText);
    }

    RenderedMessage render(const QString& html) {
        const QByteArray utf8 = HtmlBudget::utf8Of(html);
        // The size and the nesting are checked on the bytes, so a body over the budget does not
        // reach the parser at all.
        if (!HtmlBudget::fits(utf8)) return overBudget(utf8);
        GumboOutput* output = HtmlBudget::parse(utf8);
        m_containers.append(Container{});
        visit(output->root);
        // finish closes the last run, which may still hold text and media. The parsed tree can go
        // only after the walk, and `utf8`, which it points into, lives until the end of this
        // function.
        Container body = finish();
        gumbo_destroy_output(&HtmlBudget::parseOptions(), output);
        m_result.blocks = std::move(body.blocks);
        m_result.plainText = std::move(body.plain);
        if (m_cut) m_result.blocks.append(noticeBlock());
        // The result is moved out, so a Renderer serves for one message.
        return std::move(m_result);
    }

private:
    // A body too large or too deep to parse: its text, bounded, in one block, and the notice.
    RenderedMessage overBudget(const QByteArray& utf8) {
        const QString text = HtmlBudget::boundedText(utf8, HtmlBudget::kMaxOverBudgetCharacters);
        if (!text.isEmpty()) {
            // The text has its line breaks already, as boundedText made them; pre-wrap keeps them
            // in the drawn paragraph.
            QString html = QStringLiteral("<p style=\"white-space:pre-wrap\">");
            appendEscaped(html, text);
            html += QLatin1String("</p>");
            m_result.blocks.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("text")},
                                               {QStringLiteral("html"), html},
                                               {QStringLiteral("plain"), text}});
        }
        m_result.blocks.append(noticeBlock());
        m_result.plainText = text;
        return std::move(m_result);
    }

    static QVariantMap noticeBlock() {
        return {{QStringLiteral("kind"), QStringLiteral("notice")}};
    }

    // The part of `text` that fits in what is left of the body's characters; once they are
    // spent the walk stops and the notice is shown.
    QString withinBudget(const QString& text) {
        // With 9990 characters used and a text of 20, `left` is 10: the first ten are returned and
        // the walk ends. A text that fills the budget exactly is not a cut; the next one that is
        // not empty is.
        const qsizetype left = HtmlBudget::kMaxCharacters - m_characters;
        if (text.size() <= left) {
            m_characters += text.size();
            return text;
        }
        m_characters = HtmlBudget::kMaxCharacters;
        m_cut = true;
        m_spent = true;
        return text.left(std::max<qsizetype>(left, 0));
    }

    Container& top() { return m_containers.last(); }

    Container finish() {
        // The run goes first and then a spoiler header that nothing followed, so the blocks keep
        // the order of the message. The Container is handed over and leaves the stack.
        closeRun();
        finishOpenSpoiler();
        return m_containers.takeLast();
    }

    void unhandled(const QString& name) {
        // Names are kept once each, in the order in which they were first met.
        if (!m_result.unhandledElements.contains(name)) m_result.unhandledElements.append(name);
    }

    // --- walking -----------------------------------------------------------------------------

    void visit(const GumboNode* node) {
        // Once the budget is spent the rest of the tree is passed over. The callers up the stack
        // still return normally, so open tags, rows and cells get their closing markup.
        if (m_spent) return;
        switch (node->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
            case GUMBO_NODE_CDATA:
                addFlowText(withinBudget(QString::fromUtf8(node->v.text.text)));
                return;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE:
                visitElement(node);
                return;
            default:
                return;
        }
    }

    void visitChildren(const GumboNode* node) {
        const GumboElement& element = node->v.element;
        for (unsigned int i = 0; i < element.children.length; ++i) visit(childAt(element, i));
    }

    void visitElement(const GumboNode* node) {
        // Deeper than any message is written, the rest is its text: the walk stays within the
        // stack of a worker thread.
        if (m_depth >= HtmlBudget::kMaxWalkDepth) {
            // Taken without recursion, so the styles, links and pictures below this depth are lost
            // but their text is kept, within the same character budget.
            addFlowText(withinBudget(textContent(node)));
            return;
        }
        // Counts elements over the whole message: the 1500th is still drawn, the next one ends the
        // walk.
        if (++m_elements > HtmlBudget::kMaxElements) {
            m_cut = true;
            m_spent = true;
            return;
        }
        ++m_depth;
        // The cases are in a function of their own because it returns from many places; the depth
        // is then restored in just one.
        visitElementWithin(node);
        --m_depth;
    }

    void visitElementWithin(const GumboNode* node) {
        const GumboElement& element = node->v.element;
        const GumboTag tag = element.tag;
        // Before the replacing rules, so that a link around an upload or a mention counts as well.
        if (tag == GUMBO_TAG_A && m_result.firstLink.isEmpty()) noteFirstLink(element);

        // The rules that replace an element with all its content, in this order.
        if (hasUploadImageType(element)) {
            // The rules from here on return without visiting the children unless they do so
            // themselves. Their order matters: an element that has both an upload image type and
            // an upload link becomes an image, not a file.
            uploadPreviewImage(node);
            return;
        }
        if (const char* href = attributeOf(element, "href");
            href && !attributeOf(element, "title")) {
            // Only the organization's own uploads: a link elsewhere, whatever its path, stays a
            // link that asks before it leaves.
            if (const std::optional<QString> upload =
                    uploadPathOfLink(QString::fromUtf8(href), m_baseUrl)) {
                uploadLink(node, *upload);
                return;
            }
        }
        const Classes classes(element);
        if (!classes.empty()) {
            // Tested ahead of the tags, so an emoji is found both on a span and on an image, and
            // before the quote rule below.
            if (classes.has("emoji")) {
                emoji(node, classes);
                return;
            }
            if (classes.has("user-mention")) {
                mention(node, classes);
                return;
            }
            if (classes.has("spoiler-header")) {
                spoilerHeader(node);
                return;
            }
            if (classes.has("spoiler-content")) {
                spoilerContent(node);
                return;
            }
        }
        // A "pre" whose code is marked as a quote has to be caught here, or the switch would make
        // a code block of it.
        if (tag == GUMBO_TAG_BLOCKQUOTE || classes.has("quote") || classes.has("language-quote") ||
            (tag == GUMBO_TAG_PRE && isQuoteCode(element))) {
            quote(node);
            return;
        }

        switch (tag) {
            case GUMBO_TAG_HTML:
            case GUMBO_TAG_BODY:
                visitChildren(node);
                return;
            // These add nothing: the content of scripts, styles, templates and the head is not
            // part of the message's text.
            case GUMBO_TAG_HEAD:
            case GUMBO_TAG_SCRIPT:
            case GUMBO_TAG_STYLE:
            case GUMBO_TAG_TEMPLATE:
            case GUMBO_TAG_WBR:
                return;
            case GUMBO_TAG_P:
            case GUMBO_TAG_ADDRESS:
            case GUMBO_TAG_FIGURE:
            case GUMBO_TAG_FIGCAPTION:
                block(node);
                return;
            case GUMBO_TAG_DIV:
                division(node, classes);
                return;
            case GUMBO_TAG_H1:
            case GUMBO_TAG_H2:
            case GUMBO_TAG_H3:
            case GUMBO_TAG_H4:
            case GUMBO_TAG_H5:
            case GUMBO_TAG_H6:
                // The six heading tags follow each other in the parser's enum, so H3 minus H1 plus
                // 1 gives level 3.
                heading(node, int(tag - GUMBO_TAG_H1) + 1);
                return;
            case GUMBO_TAG_UL:
            case GUMBO_TAG_OL:
                list(node, tag == GUMBO_TAG_OL);
                return;
            case GUMBO_TAG_LI:
                listItem(node);
                return;
            case GUMBO_TAG_PRE:
                codeBlock(node);
                return;
            case GUMBO_TAG_TABLE:
                table(node);
                return;
            case GUMBO_TAG_THEAD:
            case GUMBO_TAG_TBODY:
            case GUMBO_TAG_TFOOT:
                visitChildren(node);
                return;
            case GUMBO_TAG_TR:
                tableRow(node);
                return;
            case GUMBO_TAG_TD:
            case GUMBO_TAG_TH:
                tableCell(node, tag == GUMBO_TAG_TH);
                return;
            case GUMBO_TAG_HR:
                rule();
                return;
            case GUMBO_TAG_BR:
                lineBreak();
                return;
            case GUMBO_TAG_STRONG:
            case GUMBO_TAG_B:
                styled(node, QStringLiteral("<b>"), QLatin1String("</b>"));
                return;
            case GUMBO_TAG_EM:
            case GUMBO_TAG_I:
            case GUMBO_TAG_CITE:
            case GUMBO_TAG_DFN:
            case GUMBO_TAG_VAR:
                styled(node, QStringLiteral("<i>"), QLatin1String("</i>"));
                return;
            case GUMBO_TAG_DEL:
            case GUMBO_TAG_S:
            case GUMBO_TAG_STRIKE:
                styled(node, QStringLiteral("<s>"), QLatin1String("</s>"));
                return;
            case GUMBO_TAG_U:
            case GUMBO_TAG_INS:
                styled(node, QStringLiteral("<u>"), QLatin1String("</u>"));
                return;
            case GUMBO_TAG_SUB:
                styled(node, QStringLiteral("<sub>"), QLatin1String("</sub>"));
                return;
            case GUMBO_TAG_SUP:
                styled(node, QStringLiteral("<sup>"), QLatin1String("</sup>"));
                return;
            case GUMBO_TAG_SMALL:
                styled(node, QStringLiteral("<small>"), QLatin1String("</small>"));
                return;
            case GUMBO_TAG_CODE:
            case GUMBO_TAG_KBD:
            case GUMBO_TAG_SAMP:
            case GUMBO_TAG_TT:
                styled(node, m_codeOpen, QLatin1String("</code>"));
                return;
            case GUMBO_TAG_SPAN:
                span(node, classes);
                return;
            case GUMBO_TAG_ABBR:
            case GUMBO_TAG_DATA:
            case GUMBO_TAG_BDI:
            case GUMBO_TAG_BDO:
            case GUMBO_TAG_LABEL:
            case GUMBO_TAG_Q:
                visitChildren(node);
                return;
            case GUMBO_TAG_A:
                link(node);
                return;
            case GUMBO_TAG_IMG:
                image(node);
                return;
            case GUMBO_TAG_VIDEO:
                video(node);
                return;
            case GUMBO_TAG_TIME:
                time(node);
                return;
            default:
                // An element without a rule is noted by name, but its content is still drawn as if
                // the element were not there.
                unhandled(tagNameOf(element));
                visitChildren(node);
                return;
        }
    }

    void noteFirstLink(const GumboElement& element) {
        const char* href = attributeOf(element, "href");
        // Leaves firstLink empty, so the next anchor that has an href gets its turn.
        if (!href) return;
        const QString text = QString::fromUtf8(href).trimmed();
        const std::optional<QUrl> url = parseUrlWithBase(text, m_baseUrl);
        // An address that cannot be read as a URL is kept as its trimmed text instead of being
        // lost.
        m_result.firstLink = url ? url->toString() : text;
    }

    // --- the rules ---------------------------------------------------------------------------

    void uploadPreviewImage(const GumboNode* node) {
        // What is shown is the address the parent links to; the image's own src serves only to
        // read dimensions from. Without a parent that has an href, or when no address comes of it,
        // nothing is drawn.
        const GumboElement* parent = elementOf(node->parent);
        const char* link = parent ? attributeOf(*parent, "href") : nullptr;
        const std::optional<QString> url =
            link ? previewImageUrl(QString::fromUtf8(link), m_baseUrl) : std::nullopt;
        if (!url) return;
        if (!isDrawable(*url, m_baseUrl)) {
            undrawnPicture(node, *url);
            return;
        }
        addImage(*url, link ? QString::fromUtf8(link) : QString(),
                 attributeText(node->v.element, "src"));
    }

    // A picture that may not be fetched as the message is drawn: its address as text, a link of
    // its own unless a link around it already takes the tap.
    void undrawnPicture(const GumboNode* node, const QString& url) {
        if (isInsideLink(node)) {
            addInline(escaped(url), url);
            return;
        }
        // The href and the visible text are the same escaped address, and the plain text gets it
        // unescaped.
        addInline(QLatin1String("<a href=\"") + escaped(url) + m_linkOpen + escaped(url) +
                      QLatin1String("</a>"),
                  url);
    }

    void addImage(const QString& url, const QString& link, const QString& src) {
        // Width and height are 0 when the address tells no dimensions. The plain text is empty, so
        // a picture adds no line there.
        const std::optional<QSize> size = extractDimensionsFromUrl(src);
        emitMedia({QVariantMap{{QStringLiteral("kind"), QStringLiteral("image")},
                               {QStringLiteral("url"), url},
                               {QStringLiteral("link"), link},
                               {QStringLiteral("width"), size ? size->width() : 0},
                               {QStringLiteral("height"), size ? size->height() : 0}},
                   QString()});
    }

    // An upload of the organization, by its path on the server (what a download asks for).
    void uploadLink(const GumboNode* node, const QString& href) {
        const GumboElement& element = node->v.element;
        // The path's extension decides: a video gets a block of its own, and anything else becomes
        // a file with the link's text as its label.
        if (isVideoExtension(extractFileExtension(href).value_or(QString()))) {
            addVideo(href);
            return;
        }
        // "File" stands in only for a link without child nodes. The block keeps the label as
        // written, while the plain text has its white space collapsed.
        QString label = element.children.length == 0 ? QStringLiteral("File") : textContent(node);
        emitMedia({QVariantMap{{QStringLiteral("kind"), QStringLiteral("file")},
                               {QStringLiteral("href"), href},
                               {QStringLiteral("label"), label}},
                   label.simplified()});
    }

    void addVideo(const QString& href) {
        // The set covers the whole message, quotes and spoilers included, so a video that is both
        // linked and embedded shows once, where it was met first.
        if (m_videos.contains(href)) return;
        m_videos.insert(href);
        emitMedia({QVariantMap{{QStringLiteral("kind"), QStringLiteral("video")},
                               {QStringLiteral("href"), href}},
                   QString()});
    }

    void emoji(const GumboNode* node, const Classes& classes) {
        const GumboElement& element = node->v.element;
        // The class "emoji" lacks the hyphen and is not found here, while "emoji-1f600" is, which
        // leaves "1f600" as the code.
        const std::string_view code = classes.firstContaining("emoji-");
        if (!code.empty()) {
            QString name = QString::fromUtf8(code.data(), qsizetype(code.size()));
            name.remove(QLatin1String("emoji-"));
            const QString glyphs = unicodeEmojiText(name);
            // The replacement character in the result means that the code gave no usable text, and
            // the picture or the name below is used instead.
            if (!glyphs.contains(QChar(0xFFFD))) {
                addInline(QStringLiteral("<span style=\"%1\">%2</span>")
                              .arg(QLatin1String(kBodyEmojiStyle), escaped(glyphs)),
                          glyphs);
                return;
            }
        }
        // An image emoji of the organization, or one whose code is no code: its picture when
        // it has a usable address, else its name.
        QString name = attributeText(element, "alt");
        if (name.isEmpty()) {
            const QString title = attributeText(element, "title");
            if (!title.isEmpty())
                name = QLatin1Char(':') + QString(title).replace(QLatin1Char(' '), u'_') +
                       QLatin1Char(':');
        }
        if (name.isEmpty()) name = textContent(node).simplified();
        const char* src = element.tag == GUMBO_TAG_IMG ? attributeOf(element, "src") : nullptr;
        const std::optional<QString> url =
            src ? drawableAddress(QString::fromUtf8(src), m_baseUrl) : std::nullopt;
        if (url) {
            // The name stands for the picture in the plain text. It also counts against the
            // character budget, so a name that no longer fits drops the picture as well.
            addInline(QStringLiteral("<img src=\"%1\" width=\"20\" height=\"20\">")
                          .arg(escaped(mediaImageSource(*url, QSize(20, 20)))),
                      name);
            return;
        }
        if (!name.isEmpty()) addInline(escaped(name), name);
    }

    void mention(const GumboNode* node, const Classes& classes) {
        const GumboElement& element = node->v.element;
        QString text;
        // Only the first child is read, and later ones are ignored.
        if (element.children.length > 0) text = textContent(childAt(element, 0));
        text = text.simplified();
        const char* id = attributeOf(element, "data-user-id");
        // A wildcard, or an id that is not a whole number, gives a chip without a link. The check
        // also means that the id is nothing but digits when mentionChip puts it into the href
        // unescaped.
        const bool person = !classes.has("channel-wildcard-mention") && isWholeNumber(id);
        addInline(mentionChip(text, person ? QString::fromLatin1(id) : QString()), text);
    }

    QString mentionChip(const QString& text, const QString& userId) const {
        const QString style =
            QStringLiteral("color:%1;background-color:%2;font-weight:600;text-decoration:none")
                .arg(m_palette.mentionText, m_palette.mentionBackground);
        // Narrow no-break spaces pad the tinted background on both sides. Rich text draws no
        // border around a run of text: the chip's name lets the text view find the run and
        // outline it.
        const QString content = QChar(0x202F) + escaped(text) + QChar(0x202F);
        // A chip without a user still needs an anchor, as its name is what mentionChipRects looks
        // for when the outlines are drawn.
        if (userId.isEmpty())
            return QStringLiteral("<a name=\"%1\" style=\"%2\">%3</a>")
                .arg(QLatin1String(kMentionChipAnchor), style, content);
        return QStringLiteral("<a href=\"corvalund-mention:%1\" name=\"%2\" style=\"%3\">%4</a>")
            .arg(userId, QLatin1String(kMentionChipAnchor), style, content);
    }

    void spoilerHeader(const GumboNode* node) {
        // A spoiler is a block of its own and a table cell cannot hold one, so inside a table its
        // parts are drawn as ordinary content.
        if (!top().tables.isEmpty()) {
            visitChildren(node);
            return;
        }
        // Its text as drawn, on one line: a line break separates words like a space.
        m_containers.append(Container{});
        visitChildren(node);
        // The header is built in a Container of its own for the sake of its plain text; the blocks
        // made there are thrown away.
        QString header = finish().plain;
        header.replace(QLatin1Char('\r'), QLatin1Char(' '));
        header.replace(QLatin1Char('\n'), QLatin1Char(' '));
        header = header.simplified();
        // The text before the spoiler becomes a block, and an earlier header still without content
        // is finished, before the new header takes its place.
        closeRun();
        finishOpenSpoiler();
        top().openSpoilerHeader = header;
    }

    void spoilerContent(const GumboNode* node) {
        if (!top().tables.isEmpty()) {
            visitChildren(node);
            return;
        }
        const QString header = top().openSpoilerHeader.value_or(QString());
        // Taken off before the block is appended: pushBlock would otherwise see the header still
        // open and put an empty spoiler in front of this one.
        top().openSpoilerHeader.reset();
        m_containers.append(Container{});
        visitChildren(node);
        Container content = finish();
        appendBlock({QVariantMap{{QStringLiteral("kind"), QStringLiteral("spoiler")},
                                 {QStringLiteral("header"), header},
                                 {QStringLiteral("blocks"), content.blocks}},
                     spoilerPlain(header)});
    }

    static QString spoilerPlain(const QString& header) {
        return header.isEmpty() ? QStringLiteral("(…)") : header + QStringLiteral(" (…)");
    }

    void finishOpenSpoiler() {
        Container& c = top();
        if (!c.openSpoilerHeader) return;
        const QString header = *c.openSpoilerHeader;
        // Must be cleared before pushBlock, which calls this function for as long as a header is
        // open: the two would call each other without end.
        c.openSpoilerHeader.reset();
        pushBlock({QVariantMap{{QStringLiteral("kind"), QStringLiteral("spoiler")},
                               {QStringLiteral("header"), header},
                               {QStringLiteral("blocks"), QVariantList()}},
                   spoilerPlain(header)});
    }

    void quote(const GumboNode* node) {
        if (!top().tables.isEmpty()) {
            // Inside a table a quote is reduced to its content, for a cell holds text and no
            // blocks.
            visitChildren(node);
            return;
        }
        m_containers.append(Container{});
        const GumboElement& element = node->v.element;
        if (element.tag == GUMBO_TAG_PRE) {
            // A preformatted quote keeps its lines.
            top().preWrap = true;
            QString text = textContent(node);
            // One final line break belongs to the markup and would show as an empty last line;
            // further ones are kept.
            if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
            addFlowText(withinBudget(text));
        } else {
            visitChildren(node);
        }
        Container inner = finish();
        QString plain;
        if (!inner.plain.isEmpty()) {
            const QStringList lines = inner.plain.split(QLatin1Char('\n'));
            for (const QString& line : lines) {
                if (!plain.isEmpty()) plain += QLatin1Char('\n');
                // Every line gets the mark: "a", an empty line and "b" become "> a", ">" and ">
                // b". A quote within a quote is marked twice, as its own lines already carry one.
                plain += line.isEmpty() ? QStringLiteral(">") : QStringLiteral("> ") + line;
            }
        }
        appendBlock({QVariantMap{{QStringLiteral("kind"), QStringLiteral("quote")},
                                 {QStringLiteral("blocks"), inner.blocks}},
                     plain});
    }

    // --- blocks of flow content --------------------------------------------------------------

    void block(const GumboNode* node) {
        // The first boundary ends text that stood before the block, the second ends the block's
        // own paragraph, so what follows starts a new one. No paragraph is opened here, which
        // leaves an empty block without a trace.
        boundary();
        visitChildren(node);
        boundary();
    }

    void division(const GumboNode* node, const Classes& classes) {
        if (classes.has("message_embed")) {
            embed(node);
            return;
        }
        // The names listed are wrappers that need no rule of their own. Others are reported as
        // "div.name", but the division is drawn as a block either way.
        for (const std::string_view name : classes) {
            if (name != "codehilite" && name != "message_inline_image" &&
                name != "message_inline_video" && name != "youtube-video" &&
                name != "vimeo-video" && name != "spoiler-block" && name != "data-container")
                unhandled(QStringLiteral("div.") +
                          QString::fromUtf8(name.data(), qsizetype(name.size())));
        }
        block(node);
    }

    // A link preview: its picture, then its title and description.
    void embed(const GumboNode* node) {
        boundary();
        embedParts(node);
        boundary();
    }

    void embedParts(const GumboNode* node) {
        const GumboElement& element = node->v.element;
        for (unsigned int i = 0; i < element.children.length; ++i) {
            const GumboNode* child = childAt(element, i);
            const GumboElement* part = elementOf(child);
            if (!part) {
                // Text between the parts is drawn as usual.
                visit(child);
                continue;
            }
            const Classes classes(*part);
            if (classes.has("message_embed_image")) {
                // The picture comes from the part's style and not from an image element. With no
                // address that may be drawn it is left out, and the title and description still
                // follow.
                const std::optional<QString> url =
                    drawableAddress(backgroundImageOf(*part), m_baseUrl);
                if (url) addImage(*url, attributeText(*part, "href"), QString());
            } else if (classes.has("data-container")) {
                // This recursion does not pass through visitElement, so it has to check and count
                // the depth itself.
                if (m_depth >= HtmlBudget::kMaxWalkDepth) {
                    addFlowText(withinBudget(textContent(child)));
                } else {
                    ++m_depth;
                    embedParts(child);
                    --m_depth;
                }
            } else if (classes.has("message_embed_title")) {
                boundary();
                styled(child, QStringLiteral("<b>"), QLatin1String("</b>"));
                boundary();
            } else if (classes.has("message_embed_description")) {
                boundary();
                styled(child, QStringLiteral("<span style=\"color:%1\">").arg(m_palette.muted),
                       QLatin1String("</span>"));
                boundary();
            } else {
                visit(child);
            }
        }
    }

    void heading(const GumboNode* node, int level) {
        boundary();
        // openParagraph reads the level when a paragraph opens, so it is set after the text before
        // the heading has ended and restored once the heading's own paragraph is closed.
        const int previous = top().heading;
        top().heading = level;
        visitChildren(node);
        boundary();
        top().heading = previous;
    }

    void list(const GumboNode* node, bool ordered) {
        boundary();
        int start = 1;
        if (ordered) {
            bool ok = false;
            const int value = attributeText(node->v.element, "start").trimmed().toInt(&ok);
            // A start that is no integer leaves the count at 1; "5" numbers the items 5, 6 and so
            // on.
            if (ok) start = value;
        }
        top().lists.append(ListLevel{ordered, start});
        visitChildren(node);
        boundary();
        top().lists.removeLast();
    }

    void listItem(const GumboNode* node) {
        boundary();
        Container& c = top();
        if (c.lists.isEmpty()) c.lists.append(ListLevel{false, 1});
        ListLevel& level = c.lists.last();
        // The marker is only noted here. openParagraph writes it with the item's first content, so
        // an item that begins with a nested block does not get a paragraph for the marker alone
        // beforehand.
        c.hasMarker = true;
        c.markerOrdered = level.ordered;
        // The number is taken and then advanced for the next item. Bullets are filled at the first
        // level and hollow in nested lists.
        c.marker = level.ordered ? QString::number(level.next++) + QLatin1Char('.')
                                 : QString(c.lists.size() > 1 ? QChar(0x25E6) : QChar(0x2022));
        visitChildren(node);
        // An empty item still shows its marker.
        if (top().hasMarker) beginContent();
        boundary();
    }

    void codeBlock(const GumboNode* node) {
        const GumboElement& pre = node->v.element;
        QString language;
        if (const GumboElement* parent = elementOf(node->parent)) {
            if (Classes(*parent).has("codehilite"))
                language = attributeText(*parent, "data-code-language");
        }
        if (language.isEmpty()) {
            for (unsigned int i = 0; i < pre.children.length; ++i) {
                const GumboElement* child = elementOf(childAt(pre, i));
                if (!child || child->tag != GUMBO_TAG_CODE) continue;
                const std::string_view name = Classes(*child).firstContaining("language-");
                // firstContaining may also find the text in the middle of a name, so the start is
                // checked before nine characters are cut: "language-cpp" gives "cpp". The view
                // outlives the temporary Classes, as it points into the parsed attribute.
                if (name.substr(0, 9) == "language-")
                    language = QString::fromUtf8(name.data() + 9, qsizetype(name.size() - 9));
            }
        }
        if (!top().tables.isEmpty()) {
            // A table cell holds text only.
            styled(node, m_codeOpen, QLatin1String("</code>"));
            return;
        }
        QString html;
        QString plain;
        codeText(node, html, plain);
        // The last line break is dropped from both forms, so the drawn code and its plain text
        // keep the same lines.
        if (plain.endsWith(QLatin1Char('\n'))) plain.chop(1);
        if (html.endsWith(QLatin1Char('\n'))) html.chop(1);
        appendBlock({QVariantMap{{QStringLiteral("kind"), QStringLiteral("code")},
                                 {QStringLiteral("html"), html},
                                 {QStringLiteral("plain"), plain},
                                 {QStringLiteral("language"), language}},
                     plain});
    }

    // The highlighted text of a code block, walked without recursion: a block may nest deeply.
    void codeText(const GumboNode* root, QString& html, QString& plain) {
        // A null node closes a coloured span.
        QList<const GumboNode*> stack{root};
        while (!stack.isEmpty() && !m_spent) {
            const GumboNode* node = stack.takeLast();
            if (!node) {
                html += QLatin1String("</span>");
                continue;
            }
            switch (node->type) {
                case GUMBO_NODE_TEXT:
                case GUMBO_NODE_WHITESPACE:
                case GUMBO_NODE_CDATA: {
                    const QString text = withinBudget(QString::fromUtf8(node->v.text.text));
                    appendEscaped(html, text);
                    plain += text;
                    break;
                }
                case GUMBO_NODE_ELEMENT: {
                    const GumboElement& element = node->v.element;
                    // A line break element has no text of its own, so both forms get the character
                    // written for it.
                    if (element.tag == GUMBO_TAG_BR) {
                        html += QLatin1Char('\n');
                        plain += QLatin1Char('\n');
                        break;
                    }
                    const QString* colour = nullptr;
                    bool italic = false;
                    if (element.tag == GUMBO_TAG_SPAN) {
                        const Classes classes(element);
                        for (const std::string_view name : classes) {
                            // The first class that has a colour decides. The names that start with
                            // "c" are the comments, which are drawn in italics as well.
                            if ((colour = codeColour(name, m_palette))) {
                                italic = name[0] == 'c';
                                break;
                            }
                        }
                    }
                    if (colour) {
                        html += QLatin1String("<span style=\"color:");
                        html += *colour;
                        if (italic) html += QLatin1String(";font-style:italic");
                        html += QLatin1String("\">");
                        // Pushed before the children, so it is taken off after all of them and
                        // closes the span behind its content.
                        stack.append(nullptr);
                    }
                    for (unsigned int i = element.children.length; i > 0; --i)
                        stack.append(childAt(element, i - 1));
                    break;
                }
                default:
                    break;
            }
        }
        // What was cut short still closes its spans.
        for (const GumboNode* node : std::as_const(stack))
            if (!node) html += QLatin1String("</span>");
    }

    void table(const GumboNode* node) {
        boundary();
        // The table's markup goes straight into the run and does not pass through beginContent,
        // which would otherwise finish an open spoiler header first.
        finishOpenSpoiler();
        Container& c = top();
        c.runHtml += QStringLiteral(
                         "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" "
                         "style=\"border-collapse:collapse;border-color:%1;margin-top:%2px\">")
                         .arg(m_palette.muted)
                         .arg(c.runHasContent ? 6 : 0);
        c.runHasContent = true;
        separate(u'\n');
        c.tables.append(TableState{});
        visitChildren(node);
        closeParagraph();
        Container& after = top();
        // Before the boundary below: media met in the cells wait while a table is open, and only
        // with the outermost one gone does boundary let them out.
        after.tables.removeLast();
        after.runHtml += QLatin1String("</table>");
        separate(u'\n');
        boundary();
    }

    void tableRow(const GumboNode* node) {
        Container& c = top();
        if (c.tables.isEmpty()) {
            unhandled(QStringLiteral("tr"));
            block(node);
            return;
        }
        closeParagraph();
        TableState& state = c.tables.last();
        // Rows past the hundredth are left out with the notice, but the walk goes on: the content
        // after the table is still drawn.
        if (state.rows >= HtmlBudget::kMaxTableRows) {
            m_cut = true;
            return;
        }
        // The first row asks for no separator, as table has already asked for the line break
        // before it.
        if (state.rows++ > 0) separate(u'\n');
        state.cells = 0;
        c.runHtml += QLatin1String("<tr>");
        visitChildren(node);
        closeParagraph();
        top().runHtml += QLatin1String("</tr>");
    }

    void tableCell(const GumboNode* node, bool header) {
        Container& c = top();
        if (c.tables.isEmpty()) {
            unhandled(tagNameOf(node->v.element));
            block(node);
            return;
        }
        closeParagraph();
        TableState& state = c.tables.last();
        // The limit per row is tested first, so a cell refused by it does not count towards the
        // total: a row of 15 cells keeps 12 and adds 12 to m_tableCells.
        if (state.cells >= HtmlBudget::kMaxTableCells ||
            ++m_tableCells > HtmlBudget::kMaxTableCellsInAll) {
            m_cut = true;
            return;
        }
        if (state.cells++ > 0) separate(u'\t');
        state.cellParagraphs = 0;
        // Makes openParagraph use a cell's margins and join several paragraphs of one cell with a
        // space, so that the plain text keeps a row on one line.
        state.inCell = true;
        const QString align = cellAlignment(node->v.element);
        c.runHtml += header ? QLatin1String("<th") : QLatin1String("<td");
        if (!align.isEmpty()) c.runHtml += QStringLiteral(" align=\"%1\"").arg(align);
        c.runHtml += QLatin1Char('>');
        visitChildren(node);
        closeParagraph();
        // Read anew instead of through `state`: a table nested in the cell appends to the list,
        // which can move its elements.
        top().tables.last().inCell = false;
        top().runHtml += header ? QLatin1String("</th>") : QLatin1String("</td>");
    }

    void rule() {
        boundary();
        // As for a table, the markup does not pass through beginContent, so an open header is
        // finished first.
        finishOpenSpoiler();
        Container& c = top();
        c.runHtml += QLatin1String("<hr>");
        c.runHasContent = true;
        separate(u'\n');
    }

    // --- inline content ----------------------------------------------------------------------

    void lineBreak() {
        Container& c = top();
        if (c.preWrap) {
            // In preformatted text the line break character is itself drawn as a break, so no tag
            // is needed.
            addFlowText(QStringLiteral("\n"));
            return;
        }
        beginContent();
        c.runHtml += QLatin1String("<br>");
        writePlain(QStringLiteral("\n"));
        // The next line starts empty, so white space at its beginning is dropped.
        c.lineHasContent = false;
        c.pendingSpace = false;
    }

    void styled(const GumboNode* node, const QString& open, QLatin1String close) {
        // Nothing is written yet: beginContent writes the start tag when content comes, so an
        // element without content leaves no empty tags.
        top().inlineTags.append(InlineTag{open, close, false});
        visitChildren(node);
        // Read again after the children, since a quote or spoiler among them pushes a Container
        // and may move the others in memory.
        Container& c = top();
        if (c.inlineTags.isEmpty()) return;
        const InlineTag tag = c.inlineTags.takeLast();
        // When the paragraph ended inside the element, closeParagraph has already written the end
        // tag and cleared `emitted`, and a second one would be out of place.
        if (tag.emitted && c.paragraphOpen) c.runHtml += tag.close;
    }

    void link(const GumboNode* node) {
        const char* href = attributeOf(node->v.element, "href");
        if (!href) {
            visitChildren(node);
            return;
        }
        // The address goes out as the message has it, escaped but not completed with the base.
        styled(node, QLatin1String("<a href=\"") + escaped(QString::fromUtf8(href)) + m_linkOpen,
               QLatin1String("</a>"));
    }

    void span(const GumboNode* node, const Classes& classes) {
        if (classes.empty()) {
            visitChildren(node);
            return;
        }
        // A formula's outer "katex-display" has no text of its own to draw: it passes below
        // without a report, and its children lead back here.
        if (classes.has("katex")) {
            math(node);
            return;
        }
        if (classes.has("user-group-mention") || classes.has("topic-mention")) {
            const GumboElement& element = node->v.element;
            const QString text = element.children.length > 0
                                     ? textContent(childAt(element, 0)).simplified()
                                     : QString();
            // Drawn like a mention of a person, but with no user id and so without a link to open.
            addInline(mentionChip(text, QString()), text);
            return;
        }
        if (classes.has("tex-error")) {
            styled(node, QStringLiteral("<code style=\"color:%1\">").arg(m_palette.muted),
                   QLatin1String("</code>"));
            return;
        }
        if (classes.has("timestamp-error")) {
            styled(node, QStringLiteral("<i style=\"color:%1\">").arg(m_palette.muted),
                   QLatin1String("</i>"));
            return;
        }
        if (!classes.has("katex-display")) {
            for (const std::string_view name : classes)
                unhandled(QStringLiteral("span.") +
                          QString::fromUtf8(name.data(), qsizetype(name.size())));
        }
        visitChildren(node);
    }

    // A formula as its TeX source; the drawn form is for browsers.
    void math(const GumboNode* node) {
        const GumboNode* annotation = findNamed(node, "annotation");
        QString tex;
        if (annotation) {
            tex = textContent(annotation).trimmed();
        } else {
            // Without its source: the text of the formula's markup, never of its drawing.
            const GumboElement& element = node->v.element;
            for (unsigned int i = 0; i < element.children.length; ++i) {
                const GumboElement* child = elementOf(childAt(element, i));
                // The "katex-html" child is the drawn form; with it the formula's text would
                // appear twice.
                if (child && Classes(*child).has("katex-html")) continue;
                tex += textContent(childAt(element, i));
            }
            tex = tex.simplified();
        }
        if (tex.isEmpty()) return;
        addInline(QLatin1String("<code>") + escaped(tex) + QLatin1String("</code>"), tex);
    }

    void image(const GumboNode* node) {
        const GumboElement& element = node->v.element;
        const QString src = attributeText(element, "src");
        const std::optional<QString> url = webAddress(src, m_baseUrl);
        if (!url) return;
        // Differs from an address that is not http or https, for which nothing at all is drawn:
        // here the reader gets the address to open.
        if (!isDrawable(*url, m_baseUrl)) {
            undrawnPicture(node, *url);
            return;
        }
        const GumboElement* parent = elementOf(node->parent);
        // Only the direct parent's href becomes the picture's link.
        const char* link = parent ? attributeOf(*parent, "href") : nullptr;
        addImage(*url, link ? QString::fromUtf8(link) : QString(), src);
    }

    void video(const GumboNode* node) {
        const GumboElement& element = node->v.element;
        QString src = attributeText(element, "src");
        if (src.isEmpty()) {
            // The first source that has an address wins, and the loop ends as soon as one is
            // found.
            for (unsigned int i = 0; i < element.children.length && src.isEmpty(); ++i) {
                const GumboElement* child = elementOf(childAt(element, i));
                if (child && child->tag == GUMBO_TAG_SOURCE) src = attributeText(*child, "src");
            }
        }
        // An upload becomes a video block, which addVideo shows once even if a link to the same
        // file stood before it.
        if (const std::optional<QString> upload = uploadPathOfLink(src, m_baseUrl)) {
            addVideo(*upload);
            return;
        }
        // A video from elsewhere: its address as a link, read only once the reader taps it.
        if (webAddress(src, m_baseUrl)) {
            const QString trimmed = src.trimmed();
            addInline(QLatin1String("<a href=\"") + escaped(trimmed) + m_linkOpen +
                          escaped(trimmed) + QLatin1String("</a>"),
                      trimmed);
        }
    }

    void time(const GumboNode* node) {
        const QDateTime moment = QDateTime::fromString(
            attributeText(node->v.element, "datetime").trimmed(), Qt::ISODate);
        // Without a readable time the element's own text is shown instead.
        if (!moment.isValid()) {
            visitChildren(node);
            return;
        }
        const QString text = messageTimeText(moment);
        addInline(QStringLiteral("<span style=\"background-color:%1\">%2</span>")
                      .arg(m_palette.codeBackground, escaped(text)),
                  text);
    }

    // --- the text run ------------------------------------------------------------------------

    void addFlowText(const QString& raw) {
        Container& c = top();
        if (c.preWrap) {
            if (raw.isEmpty()) return;
            // White space counts as content here and is neither collapsed nor dropped, not even at
            // the start of a line.
            beginContent();
            appendEscaped(c.runHtml, raw);
            writePlain(raw);
            return;
        }
        const QChar* data = raw.constData();
        const qsizetype size = raw.size();
        qsizetype i = 0;
        while (i < size) {
            if (isHtmlSpace(data[i])) {
                // The flag lives in the Container and so carries over from one text to the next:
                // "a " followed by a styled "b" keeps one space between them.
                if (top().lineHasContent) top().pendingSpace = true;
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < size && !isHtmlSpace(data[j])) ++j;
            // Called for each word, so a pending space is written just before the word that needs
            // it and not at the end of a line.
            beginContent();
            Container& now = top();
            appendEscaped(now.runHtml, data + i, j - i);
            writePlain(QStringView(data + i, j - i));
            i = j;
        }
    }

    void addInline(const QString& html, const QString& plain) {
        // Markup cannot be cut in the middle, so a piece that does not fit is left out whole.
        // withinBudget has by then set the notice and ended the walk.
        if (withinBudget(plain).size() < plain.size()) return;
        beginContent();
        top().runHtml += html;
        writePlain(plain);
    }

    // Everything drawn goes through here: the paragraph opens, a collapsed space before it is
    // written, and the inline styles around it open.
    void beginContent() {
        Container& c = top();
        // First of all, so that the spoiler's block comes before the text that is about to be
        // drawn.
        if (c.openSpoilerHeader) finishOpenSpoiler();
        if (!c.paragraphOpen) openParagraph();
        // Written before the styles below open, which keeps the space outside them: "a" and a bold
        // "b" give "a <b>b". A paragraph opened just now has cleared the flag.
        if (c.pendingSpace && c.lineHasContent) {
            c.runHtml += QLatin1Char(' ');
            writePlain(QStringLiteral(" "));
        }
        c.pendingSpace = false;
        // From the outermost style to the innermost; closeParagraph goes the other way, so the
        // tags nest properly.
        for (InlineTag& tag : c.inlineTags) {
            if (!tag.emitted) {
                c.runHtml += tag.open;
                tag.emitted = true;
            }
        }
        c.lineHasContent = true;
        c.runHasContent = true;
    }

    void openParagraph() {
        Container& c = top();
        // Set only while a cell is being written, since its paragraphs get other margins and
        // another separator than those outside.
        TableState* cell =
            !c.tables.isEmpty() && c.tables.last().inCell ? &c.tables.last() : nullptr;
        int topMargin = 6;
        if (cell)
            topMargin = cell->cellParagraphs == 0 ? 0 : 4;
        else if (!c.runHasContent)
            topMargin = 0;
        else if (!c.lists.isEmpty() && c.previousInList)
            topMargin = 2;
        // Remembered for the next paragraph: two in a row within lists stand 2 pixels apart,
        // others 6.
        c.previousInList = !c.lists.isEmpty();
        if (cell && cell->cellParagraphs++ > 0) separate(u' ');
        if (!cell) separate(u'\n');
        c.runHtml += QLatin1String("<p style=\"margin-top:");
        c.runHtml += QString::number(topMargin);
        c.runHtml += QLatin1String("px;margin-bottom:0");
        if (!c.lists.isEmpty()) {
            // 22 pixels for each list level, so a second level starts at 44.
            const int indent = 22 * int(c.lists.size());
            c.runHtml += QStringLiteral(";margin-left:%1px").arg(indent);
            if (c.hasMarker) {
                // The negative indent pulls the marker out to the left of the text. "10." has
                // three characters and gets 8 * 3 + 4 = 28 pixels, a bullet 14.
                const int width = c.markerOrdered ? 8 * int(c.marker.size()) + 4 : 14;
                c.runHtml += QStringLiteral(";text-indent:-%1px").arg(width);
            }
        }
        switch (c.heading) {
            case 0:
                break;
            case 1:
                c.runHtml += QLatin1String(";font-size:x-large;font-weight:600");
                break;
            case 2:
                c.runHtml += QLatin1String(";font-size:large;font-weight:600");
                break;
            // Levels 3 to 6 keep the size of the text and are only bolder.
            default:
                c.runHtml += QLatin1String(";font-weight:600");
        }
        if (c.preWrap) c.runHtml += QLatin1String(";white-space:pre-wrap");
        c.runHtml += QLatin1String("\">");
        c.paragraphOpen = true;
        c.lineHasContent = false;
        c.pendingSpace = false;
        c.runHasContent = true;
        ++c.runParagraphs;
        if (c.hasMarker) {
            // Cleared at once, so the later paragraphs of the same item are indented but carry no
            // marker.
            c.hasMarker = false;
            appendEscaped(c.runHtml, c.marker);
            c.runHtml += QChar(0x00A0);
            // The plain text numbers ordered items; bullets are drawing only.
            if (c.markerOrdered) writePlain(c.marker + QLatin1Char(' '));
        }
    }

    void closeParagraph() {
        Container& c = top();
        if (!c.paragraphOpen) return;
        for (qsizetype i = c.inlineTags.size() - 1; i >= 0; --i) {
            InlineTag& tag = c.inlineTags[i];
            if (tag.emitted) {
                c.runHtml += tag.close;
                // The style stays on the list while its element is being walked, so the next
                // paragraph opens it again.
                tag.emitted = false;
            }
        }
        c.runHtml += QLatin1String("</p>");
        c.paragraphOpen = false;
        c.lineHasContent = false;
        c.pendingSpace = false;
    }

    // Where a block of flow content starts or ends: the paragraph ends, and pictures and files
    // met inside it follow it.
    void boundary() {
        closeParagraph();
        Container& c = top();
        // Inside a table the run must not end, as its block would then hold an unfinished table.
        if (c.tables.isEmpty() && !c.pendingMedia.isEmpty()) closeRun();
    }

    // The next plain text is separated from the run's text by at least this: "\n" before
    // "\t" before " ".
    void separate(char16_t separator) {
        Container& c = top();
        // No separator ranks 0. After a row has asked for a line break, the tab of a cell does not
        // replace it; the other way round the line break wins.
        auto rank = [](QChar s) { return s == u'\n' ? 3 : s == u'\t' ? 2 : s == u' ' ? 1 : 0; };
        if (rank(QChar(separator)) > rank(c.plainSeparator)) c.plainSeparator = QChar(separator);
    }

    void writePlain(QStringView text) {
        Container& c = top();
        if (!c.plainSeparator.isNull()) {
            // Dropped when the run has no plain text yet, so a block's plain text does not begin
            // with a separator.
            if (!c.runPlain.isEmpty()) c.runPlain += c.plainSeparator;
            c.plainSeparator = QChar();
        }
        c.runPlain += text;
    }

    void emitMedia(Media media) {
        Container& c = top();
        // Outside a paragraph and a table nothing can be split, so the block is added straight
        // away.
        if (c.paragraphOpen || !c.tables.isEmpty())
            c.pendingMedia.append(std::move(media));
        else
            appendBlock(std::move(media));
    }

    // Ends the text run: it becomes a text block, followed by the media met inside it.
    void closeRun() {
        closeParagraph();
        Container& c = top();
        // A run into which nothing was drawn makes no block, so white space between two blocks
        // leaves none behind.
        if (c.runHasContent && !c.runHtml.isEmpty()) {
            QString plain = c.runPlain;
            pushBlock({QVariantMap{{QStringLiteral("kind"), QStringLiteral("text")},
                                   {QStringLiteral("html"), std::move(c.runHtml)},
                                   {QStringLiteral("plain"), c.runPlain}},
                       std::move(plain)});
        }
        c.runHtml = QString();
        c.runPlain = QString();
        c.plainSeparator = QChar();
        c.runHasContent = false;
        c.runParagraphs = 0;
        // Taken out of the Container before the items are pushed, and the field is set to an empty
        // list for the next run.
        const QList<Media> media = std::move(c.pendingMedia);
        c.pendingMedia = {};
        for (const Media& item : media) pushBlock(item);
    }

    void appendBlock(Media block) {
        // Ends the run first, so the text before the block stays before it. closeRun itself uses
        // pushBlock, since calling this from there would lead back into closeRun.
        closeRun();
        pushBlock(std::move(block));
    }

    void pushBlock(Media block) {
        Container& c = top();
        if (c.openSpoilerHeader) finishOpenSpoiler();
        c.blocks.append(std::move(block.block));
        if (!block.plain.isEmpty()) {
            // Lines are joined only between blocks that have plain text, so a picture leaves no
            // empty line.
            if (!c.plain.isEmpty()) c.plain += QLatin1Char('\n');
            c.plain += block.plain;
        }
    }

    // Both are references: the palette and the base must outlive the Renderer, as they do in
    // renderMessageHtml.
    const MessageHtmlPalette& m_palette;
    const QString& m_baseUrl;
    int m_depth = 0;
    int m_elements = 0;
    int m_tableCells = 0;
    qsizetype m_characters = 0;
    // Something was left out: the notice follows the body.
    bool m_cut = false;
    // The body's budget is spent: nothing more is walked.
    bool m_spent = false;
    QString m_linkOpen;
    QString m_codeOpen;
    // The stack of lists being built. The body is at the bottom and the innermost quote or spoiler
    // on top, where everything is written.
    QList<Container> m_containers;
    QSet<QString> m_videos;
    RenderedMessage m_result;
};

}  // namespace

MessageHtmlPalette MessageHtmlPalette::fromVariantMap(const QVariantMap& colours) {
    MessageHtmlPalette palette;
    const auto read = [&](const char* key, QString& member) {
        const auto it = colours.constFind(QLatin1String(key));
        if (it == colours.constEnd()) return;
        // A missing key or a value that is no colour leaves the member's default in place.
        if (const std::optional<QString> colour = readColour(*it)) member = *colour;
    };
    read("link", palette.link);
    read("mentionText", palette.mentionText);
    read("mentionBackground", palette.mentionBackground);
    read("codeBackground", palette.codeBackground);
    read("codeText", palette.codeText);
    read("muted", palette.muted);
    read("keyword", palette.keyword);
    read("name", palette.name);
    read("function", palette.function);
    read("string", palette.string);
    read("number", palette.number);
    read("comment", palette.comment);
    // The key and the member differ in name because "operator" is a reserved word in C++.
    read("operator", palette.operatorColor);
    read("builtin", palette.builtin);
    return palette;
}

QVariantMap MessageHtmlPalette::toVariantMap() const {
    // Uses the same keys that fromVariantMap reads, so the two must be changed together.
    return {{QStringLiteral("link"), link},
            {QStringLiteral("mentionText"), mentionText},
            {QStringLiteral("mentionBackground"), mentionBackground},
            {QStringLiteral("codeBackground"), codeBackground},
            {QStringLiteral("codeText"), codeText},
            {QStringLiteral("muted"), muted},
            {QStringLiteral("keyword"), keyword},
            {QStringLiteral("name"), name},
            {QStringLiteral("function"), function},
            {QStringLiteral("string"), string},
            {QStringLiteral("number"), number},
            {QStringLiteral("comment"), comment},
            {QStringLiteral("operator"), operatorColor},
            {QStringLiteral("builtin"), builtin}};
}

QVariantMap RenderedMessage::toVariantMap() const {
    // The names in unhandledElements are not passed on here.
    return {{QStringLiteral("blocks"), blocks},
            {QStringLiteral("plainText"), plainText},
            {QStringLiteral("firstLink"), firstLink}};
}

RenderedMessage renderMessageHtml(const QString& html, const MessageHtmlPalette& palette,
                                  const QString& baseUrl) {
    return Renderer(palette, baseUrl).render(html);
}

std::optional<QString> previewImageUrl(const QString& link, const QString& baseUrl) {
    const QString trimmed = link.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    static const QString uploads = QStringLiteral("/user_uploads/");
    if (trimmed.startsWith(uploads)) {
        // A path that starts like an upload is simply put after the base; without a base there is
        // no server to ask.
        if (baseUrl.isEmpty()) return std::nullopt;
        return baseUrl + trimmed;
    }
    const QUrl uri(trimmed, QUrl::StrictMode);
    if (!uri.isValid()) return std::nullopt;
    // Neither a scheme nor a host: a relative link. An address that starts with "//" has a host
    // but no scheme, so it skips this part and is refused below.
    if (uri.scheme().isEmpty() && uri.authority().isEmpty()) {
        const QUrl base(baseUrl, QUrl::StrictMode);
        // A base without a scheme resolves to no address an image could be drawn from.
        if (!base.isValid() || base.scheme().isEmpty()) return std::nullopt;
        const QUrl resolved = base.resolved(uri);
        // Tested on the resolved path: "user_uploads/1/a.png" on a base at the root is accepted,
        // while "static/a.png" is not.
        if (!resolved.path().startsWith(uploads)) return std::nullopt;
        return resolved.toString(QUrl::FullyEncoded);
    }
    if (isWebScheme(uri)) return uri.toString(QUrl::FullyEncoded);
    return std::nullopt;
}

QString messageTimeText(const QDateTime& moment) {
    // Shown in the reader's time zone and to the minute, with the seconds cut off and not rounded:
    // 10:05:59 is shown as 10:05.
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}
