/*
 * Turns a message's HTML into the segments its first line shows, and those into styled text for a
 * list row. HTML within the HtmlBudget limits is parsed and walked by FirstLine, whose flags carry
 * spacing, link and length from node to node until m_done ends the walk; other HTML falls back to
 * bounded plain text. MessagePreview caches the segments by message id and parses again only when
 * the HTML differs, while the styling runs on each call with the colour and label it is given.
 */
#include "features/chat_list/message_preview.h"

#include <gumbo.h>

#include <algorithm>
#include <cstring>

#include "core/views/kept_by_cpp.h"
#include "core/views/message/html_budget.h"
#include "core/views/view_helpers.h"

namespace {

// The most of a first line kept: a row shows far less.
constexpr qsizetype kMaxCharacters = 300;

// A missing attribute gives a null string, which the callers here treat like an empty one.
QString attribute(const GumboElement& element, const char* name) {
    const GumboAttribute* found = gumbo_get_attribute(&element.attributes, name);
    return found ? QString::fromUtf8(found->value) : QString();
}

QStringList classesOf(const GumboElement& element) {
    return attribute(element, "class").split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Looks at the value of each attribute whatever its name, so a type or a data attribute both
// count. The comparison is exact: image/png matches, image/png with a parameter after it does not.
bool hasImageType(const GumboElement& element) {
    for (unsigned int i = 0; i < element.attributes.length; ++i) {
        const auto* attr = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        if (std::strcmp(attr->value, "image/png") == 0 ||
            std::strcmp(attr->value, "image/jpeg") == 0)
            return true;
    }
    return false;
}

// "annotation" (the TeX source beside a formula) has no tag of its own in the parser.
bool isAnnotation(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN) return false;
    // Works on a copy, because the call below narrows the piece in place from the whole source
    // tag, attributes included, to its bare name. The bytes belong to the parsed buffer and keep
    // the author's letter case, hence the lowering.
    GumboStringPiece name = element.original_tag;
    gumbo_tag_from_original_text(&name);
    return QByteArray::fromRawData(name.data, qsizetype(name.length)).toLower() == "annotation";
}

// Tags that start and end a line of their own. Table rows are listed but cells are not, so the
// cells of one row stay on the same line.
bool isBlock(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_P:
        case GUMBO_TAG_DIV:
        case GUMBO_TAG_BLOCKQUOTE:
        case GUMBO_TAG_UL:
        case GUMBO_TAG_OL:
        case GUMBO_TAG_LI:
        case GUMBO_TAG_PRE:
        case GUMBO_TAG_H1:
        case GUMBO_TAG_H2:
        case GUMBO_TAG_H3:
        case GUMBO_TAG_H4:
        case GUMBO_TAG_H5:
        case GUMBO_TAG_H6:
        case GUMBO_TAG_TABLE:
        case GUMBO_TAG_TR:
        case GUMBO_TAG_HR:
        case GUMBO_TAG_DL:
        case GUMBO_TAG_DT:
        case GUMBO_TAG_DD:
            return true;
        default:
            return false;
    }
}

// Walks the document in order and keeps what the first line shows.
class FirstLine {
public:
    // Ends the walk's use of this object: the segments are moved out. Blanks at the end are
    // trimmed across segments, so an image followed by a lone space loses that text segment
    // entirely; the loop stops at the first segment that is not plain text or still has
    // characters.
    QList<PreviewSegment> take() {
        while (!m_segments.isEmpty() && m_segments.last().kind == PreviewSegment::Kind::text) {
            QString& text = m_segments.last().text;
            while (text.endsWith(QLatin1Char(' '))) text.chop(1);
            if (!text.isEmpty()) break;
            m_segments.removeLast();
        }
        return std::move(m_segments);
    }

    void visit(const GumboNode* node) {
        if (m_done) return;
        switch (node->type) {
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_CDATA:
            case GUMBO_NODE_WHITESPACE:
                addText(QString::fromUtf8(node->v.text.text));
                return;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE:
                visitElement(node->v.element);
                return;
            default:
                return;
        }
    }

private:
    void visitElement(const GumboElement& element) {
        // Deeper than any message is written: the walk stays within a small stack.
        if (m_depth >= HtmlBudget::kMaxWalkDepth) return;
        // Counted here rather than in visitElementWithin, whose early returns would otherwise each
        // need to undo it.
        ++m_depth;
        visitElementWithin(element);
        --m_depth;
    }

    void visitElementWithin(const GumboElement& element) {
        const GumboTag tag = element.tag;
        if (tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || isAnnotation(element) ||
            attribute(element, "aria-hidden") == QLatin1String("true"))
            return;
        if (tag == GUMBO_TAG_BR) {
            breakLine();
            return;
        }
        // An image drawn as usual cannot show in one small line: it reads as an image too.
        if (hasImageType(element) ||
            (tag == GUMBO_TAG_IMG && !classesOf(element).contains(QLatin1String("emoji")))) {
            // The children are not visited, so fallback content inside the element does not show
            // beside the image. Emoji and mentions below are taken whole in the same way.
            add({PreviewSegment::Kind::image, {}, {}});
            return;
        }
        const QStringList classes = classesOf(element);
        if (classes.contains(QLatin1String("emoji"))) {
            addEmoji(element, classes);
            return;
        }
        if (classes.contains(QLatin1String("user-mention"))) {
            addMention(element);
            return;
        }
        const bool block = isBlock(tag);
        // Text directly followed by a list ends here, at the list's opening, and the loop below
        // then visits no child. The matching call after the loop ends the line when the block
        // itself held the content.
        if (block) breakLine();
        const bool pre = tag == GUMBO_TAG_PRE;
        // A counter rather than a flag, so that leaving an inner preformatted block does not end
        // the outer one.
        if (pre) ++m_pre;
        const bool link = tag == GUMBO_TAG_A;
        // appendPlain reads m_href to choose between text and link. Restoring the earlier value
        // keeps what follows the anchor out of the link; an anchor without an address leaves it
        // empty and reads as plain text.
        const QString previousHref = m_href;
        if (link) m_href = attribute(element, "href");
        for (unsigned int i = 0; i < element.children.length && !m_done; ++i)
            visit(static_cast<const GumboNode*>(element.children.data[i]));
        if (link) m_href = previousHref;
        if (pre) --m_pre;
        if (block) breakLine();
    }

    // The classes "emoji emoji-1f44d" give the code 1f44d: the first has no hyphen and is passed
    // over. With neither a code nor a title nothing is added.
    void addEmoji(const GumboElement& element, const QStringList& classes) {
        QString code;
        for (const QString& name : classes) {
            if (name.contains(QLatin1String("emoji-"))) {
                code = QString(name).remove(QLatin1String("emoji-"));
                break;
            }
        }
        if (!code.isEmpty()) {
            add({PreviewSegment::Kind::emoji, unicodeEmojiText(code), {}});
            return;
        }
        // An image emoji of the organization: its name stands in, as the server's text does.
        const QString title = attribute(element, "title");
        // A title "party parrot" becomes :party_parrot: and goes through addText, so unlike a
        // coded emoji it counts toward the length and joins the text around it.
        if (!title.isEmpty())
            addText(QLatin1Char(':') + QString(title).replace(QLatin1Char(' '), QLatin1Char('_')) +
                    QLatin1Char(':'));
    }

    // Only a first child that is text gives the name; otherwise the mention adds nothing.
    void addMention(const GumboElement& element) {
        QString name;
        if (element.children.length > 0) {
            const auto* first = static_cast<const GumboNode*>(element.children.data[0]);
            if (first->type == GUMBO_NODE_TEXT) name = QString::fromUtf8(first->v.text.text);
        }
        name = name.simplified();
        if (!name.isEmpty()) add({PreviewSegment::Kind::mention, name, {}});
    }

    void addText(const QString& raw) {
        if (m_pre > 0) {
            // Preformatted text keeps its spaces but still gives one line: "int a;", a newline and
            // "b" keep "int a;" and end the walk.
            const qsizetype newline = raw.indexOf(QLatin1Char('\n'));
            appendPlain(newline < 0 ? raw : raw.left(newline), true);
            if (newline >= 0) breakLine();
            return;
        }
        appendPlain(raw, false);
    }

    void appendPlain(const QString& raw, bool keepSpaces) {
        QString text;
        text.reserve(raw.size());
        for (const QChar c : raw) {
            if (!keepSpaces && c.isSpace()) {
                // Collapsing works across nodes: "a " in one node and " b" in the next give "a b",
                // because m_lastWasSpace remembers how the previous piece ended.
                const bool afterSpace = text.isEmpty() ? m_lastWasSpace : text.back() == u' ';
                if (!afterSpace) text.append(QLatin1Char(' '));
                continue;
            }
            text.append(c);
        }
        if (text.isEmpty()) return;
        // Collapsed text cannot get here blank before any content, as m_lastWasSpace starts true;
        // this drops the blanks that preformatted text keeps.
        if (text.trimmed().isEmpty() && !m_hasContent) return;  // leading blanks
        // One line shows far less than this.
        if (m_length + text.size() > kMaxCharacters) {
            // With 290 characters kept and 20 arriving, 10 are taken and the walk ends.
            text.truncate(std::max<qsizetype>(kMaxCharacters - m_length, 0));
            m_done = true;
            if (text.isEmpty()) return;
        }
        m_length += text.size();
        const PreviewSegment::Kind kind =
            m_href.isEmpty() ? PreviewSegment::Kind::text : PreviewSegment::Kind::link;
        // Inline formatting splits a sentence into many nodes; pieces of the same kind and address
        // join into one segment.
        if (!m_segments.isEmpty() && m_segments.last().kind == kind &&
            m_segments.last().href == m_href) {
            m_segments.last().text += text;
        } else {
            m_segments.append({kind, text, m_href});
        }
        m_lastWasSpace = text.back() == u' ';
        if (!text.trimmed().isEmpty()) m_hasContent = true;
    }

    // For images, emoji and mentions. They do not add to m_length, so the limit bounds text alone,
    // and a space right after one is kept.
    void add(PreviewSegment segment) {
        m_segments.append(std::move(segment));
        m_hasContent = true;
        m_lastWasSpace = false;
    }

    // Does nothing until something shows, so empty paragraphs and leading line breaks do not use
    // up the line.
    void breakLine() {
        if (m_hasContent) m_done = true;
    }

    QList<PreviewSegment> m_segments;
    // Address of the enclosing link, empty outside one.
    QString m_href;
    int m_pre = 0;
    int m_depth = 0;
    qsizetype m_length = 0;
    bool m_hasContent = false;
    // Starts true so that whitespace at the very start is dropped as if it followed a space.
    bool m_lastWasSpace = true;
    bool m_done = false;
};

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

}  // namespace

QList<PreviewSegment> messagePreviewSegments(const QString& html) {
    const QByteArray utf8 = HtmlBudget::utf8Of(html);
    if (!HtmlBudget::fits(utf8)) {
        // Too large or deep to parse: the first line of its text.
        QString text = HtmlBudget::boundedText(utf8, kMaxCharacters);
        if (const qsizetype lineEnd = text.indexOf(QLatin1Char('\n')); lineEnd >= 0)
            text.truncate(lineEnd);
        if (text.isEmpty()) return {};
        return {{PreviewSegment::Kind::text, text, {}}};
    }
    // The tree points into utf8, which must therefore outlive the walk. The segments own their
    // strings, so the tree can be destroyed before they are returned.
    GumboOutput* output = HtmlBudget::parse(utf8);
    FirstLine line;
    line.visit(output->root);
    QList<PreviewSegment> segments = line.take();
    gumbo_destroy_output(&HtmlBudget::parseOptions(), output);
    return segments;
}

QString messagePreviewStyledText(const QList<PreviewSegment>& segments, const QColor& mentionColor,
                                 const QString& imageLabel) {
    QString out;
    for (const PreviewSegment& segment : segments) {
        switch (segment.kind) {
            case PreviewSegment::Kind::text:
            case PreviewSegment::Kind::emoji:
                out += escaped(segment.text);
                break;
            case PreviewSegment::Kind::link:
                // Escaping covers double quotes too, which keeps an address within its quoted
                // attribute.
                out += QLatin1String("<a href=\"") + escaped(segment.href) + QLatin1String("\">") +
                       escaped(segment.text) + QLatin1String("</a>");
                break;
            case PreviewSegment::Kind::mention:
                out += QLatin1String("<font color=\"") + mentionColor.name() +
                       QLatin1String("\"><b>") + escaped(segment.text) +
                       QLatin1String("</b></font>");
                break;
            case PreviewSegment::Kind::image:
                out += escaped(imageLabel);
                break;
        }
    }
    return out;
}

// Created on first use and never deleted.
MessagePreview* MessagePreview::instance() {
    static MessagePreview* const previews = new MessagePreview(nullptr);
    return previews;
}

// The reference points into the cache entry. It lasts until that entry is replaced by new content
// or evicted by later insertions, so copy the list to keep it across another call.
const QList<PreviewSegment>& MessagePreview::segments(qint64 messageId, const QString& html) {
    Entry* entry = m_cache.object(messageId);
    if (!entry || entry->html != html) {
        entry = new Entry{html, messagePreviewSegments(html)};
        ++m_parses;
        // The cache takes ownership and deletes the entry it replaces under the same id.
        m_cache.insert(messageId, entry);
    }
    return entry->segments;
}

QString MessagePreview::styledText(qint64 messageId, const QString& html,
                                   const QColor& mentionColor, const QString& imageLabel) {
    return messagePreviewStyledText(segments(messageId, html), mentionColor, imageLabel);
}

MessagePreview* MessagePreview::create(QQmlEngine*, QJSEngine*) {
    return keptByCpp(instance());
}
