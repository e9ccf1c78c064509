/*
 * Measures a message body by scanning its UTF-8 bytes, with no tree built, and pulls bounded text
 * out of one that is too costly. utf8Of makes the bytes, fits decides whether they may go on to
 * parse, and boundedText serves a body that may not. fits and boundedText step over markup with
 * the same readTag and skipDeclaration, which return a pointer at most at the end of the input, so
 * their loops can go on from it directly. Tag names are views into the caller's buffer, and
 * nothing is kept between calls.
 */
#include "core/views/message/html_budget.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace HtmlBudget {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Compares without regard to ASCII case, so "BR" and "br" are one name. The list is searched in
// order, which is fine for the short lists used here.
bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (const std::string_view candidate : names)
        if (sameName(name, candidate)) return true;
    return false;
}

bool isVoid(std::string_view name) {
    return isOneOf(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "keygen",
                          "link", "meta", "param", "source", "track", "wbr"});
}

// One tag as the tokenizer reads it, from just after "<" or "</".
struct Tag {
    std::string_view name;
    bool selfClosing = false;
    // Just past the ">" (or the end of the input).
    const char* next = nullptr;
};

// Reads a tag's name and attributes the way an HTML tokenizer does, so that a quote opens a
// value only where the parser would open one (after "=" that follows an attribute's name) and
// no tag is hidden from the count inside what the parser reads as markup.
Tag readTag(const char* p, const char* end) {
    Tag tag;
    const char* nameStart = p;
    while (p < end && !isSpace(*p) && *p != '/' && *p != '>') ++p;
    // The callers have checked that the name starts with a letter, so it is not empty. It ends at
    // white space, "/" or ">": "<br/>" gives "br".
    tag.name = std::string_view(nameStart, size_t(p - nameStart));
    enum class State { beforeName, name, afterName, beforeValue, unquoted };
    State state = State::beforeName;
    bool slash = false;
    while (p < end) {
        const char c = *p;
        if (state == State::unquoted) {
            // A "/" here belongs to the value: in "<a href=x/>" the slash flag stays false from
            // the "=", so the tag does not count as self-closed.
            if (isSpace(c))
                state = State::beforeName;
            else if (c == '>')
                break;
            ++p;
            continue;
        }
        if (state == State::beforeValue) {
            if (c == '"' || c == '\'') {
                const void* close = std::memchr(p + 1, c, size_t(end - p - 1));
                // A quote that is not closed swallows the rest of the input, so the tag ends at
                // end and no further tag is read.
                if (!close) {
                    p = end;
                    break;
                }
                p = static_cast<const char*>(close) + 1;
                state = State::beforeName;
                slash = false;
                continue;
            }
            if (c == '>') break;
            if (!isSpace(c)) state = State::unquoted;
            ++p;
            continue;
        }
        if (c == '>') break;
        // Remembers only the character just read, so "<g/>" is self-closed while in "<g/ >" the
        // space clears the flag again.
        slash = c == '/';
        if (isSpace(c) || slash) {
            if (slash)
                state = State::beforeName;
            else if (state == State::name)
                state = State::afterName;
        } else if (c == '=' && state != State::beforeName) {
            // With no name before it, "=" starts a name itself: in "<a ="x>" the quote is then
            // part of that name, opens no value, and the tag ends at the ">".
            state = State::beforeValue;
        } else {
            state = State::name;
        }
        ++p;
    }
    // Input that ends before ">" leaves p at end: such a tag is not self-closed, and next must not
    // step past the buffer.
    tag.selfClosing = slash && p < end;
    tag.next = p < end ? p + 1 : end;
    return tag;
}

// Past a comment or declaration that starts at "<!", as the tokenizer ends it.
const char* skipDeclaration(const char* p, const char* end) {
    const std::string_view rest(p, size_t(end - p));
    if (rest.substr(0, 4) == "<!--") {
        // "<!-->" and "<!--->" are whole comments.
        if (rest.substr(4, 1) == ">") return p + 5;
        if (rest.substr(4, 2) == "->") return p + 6;
        const size_t close = rest.find("--", 4);
        // Moves on by one and not by two, so that overlapping dashes are tried as well: in
        // "<!--a--->" the "--" at 5 is followed by "-", the one at 6 by ">", and the comment ends
        // there.
        for (size_t at = close; at != std::string_view::npos; at = rest.find("--", at + 1)) {
            if (rest.substr(at + 2, 1) == ">") return p + at + 3;
            if (rest.substr(at + 2, 2) == "!>") return p + at + 4;
        }
        return end;
    }
    // Also ends what follows "</" without a letter, which the callers send here: it runs to the
    // next ">", whatever quotes it holds.
    const void* close = std::memchr(p, '>', size_t(end - p));
    return close ? static_cast<const char*>(close) + 1 : end;
}

// The body's text with common character references decoded.
void appendDecoded(QString& out, std::string_view text) {
    size_t from = 0;
    while (from < text.size()) {
        const size_t amp = text.find('&', from);
        const size_t upTo = amp == std::string_view::npos ? text.size() : amp;
        out += QString::fromUtf8(text.data() + from, qsizetype(upTo - from));
        if (amp == std::string_view::npos) return;
        const size_t semicolon = text.find(';', amp);
        // A reference has at most nine characters between "&" and ";". Without that the "&" is
        // written as text and the scan goes on just after it, so "a & b; c" loses nothing.
        if (semicolon == std::string_view::npos || semicolon - amp > 10) {
            out += QLatin1Char('&');
            from = amp + 1;
            continue;
        }
        const std::string_view name = text.substr(amp + 1, semicolon - amp - 1);
        static constexpr std::array<std::pair<std::string_view, char16_t>, 6> kNamed{
            {{"amp", u'&'},
             {"lt", u'<'},
             {"gt", u'>'},
             {"quot", u'"'},
             {"apos", u'\''},
             {"nbsp", u'\u00a0'}}};
        bool decoded = false;
        for (const auto& [entity, character] : kNamed) {
            if (name == entity) {
                out += QChar(character);
                decoded = true;
            }
        }
        if (!decoded && name.size() > 1 && name[0] == '#') {
            // The digits start after "#x" or after "#": "#x41" is read as 41 in base 16, "#65" as
            // 65 in base 10, and both give "A".
            const bool hex = lower(name[1]) == 'x';
            bool ok = false;
            const uint code =
                QByteArray(name.data() + (hex ? 2 : 1), qsizetype(name.size() - (hex ? 2 : 1)))
                    .toUInt(&ok, hex ? 16 : 10);
            // Zero, surrogates and values past the last code point are no characters; such a
            // reference stays as written.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const char32_t character = code;
                out += QString::fromUcs4(&character, 1);
                decoded = true;
            }
        }
        // The two extra bytes are the "&" and the ";" around the name.
        if (!decoded) out += QString::fromUtf8(text.data() + amp, qsizetype(name.size() + 2));
        from = semicolon + 1;
    }
}

}  // namespace

QByteArray utf8Of(const QString& html) {
    // size() counts UTF-16 units, of which 131073 are kept here: they give at least that many
    // bytes, one more than fits accepts, and the rest of a huge body is not converted.
    if (html.size() > kMaxBytes) return QStringView(html).first(kMaxBytes + 1).toUtf8();
    return html.toUtf8();
}

bool fits(QByteArrayView utf8) {
    if (utf8.size() > kMaxBytes) return false;
    const char* p = utf8.data();
    const char* const end = p + utf8.size();
    // The elements the parser holds open, as far as the tags tell. An end tag closes only the
    // innermost one of its name: whatever the parser closes by itself stays counted, so the
    // count is never below the tree's depth.
    std::array<std::string_view, kMaxDepth> open;
    int depth = 0;
    // How many of the open elements are "svg" or "math". It moves together with depth, since
    // within them "/>" does close an element.
    int foreign = 0;
    while (p < end) {
        const void* lt = std::memchr(p, '<', size_t(end - p));
        if (!lt) break;
        p = static_cast<const char*>(lt);
        if (p + 1 >= end) break;
        const char next = p[1];
        if (next == '!') {
            p = skipDeclaration(p, end);
            continue;
        }
        if (next == '/') {
            if (p + 2 < end && isLetter(p[2])) {
                const Tag tag = readTag(p + 2, end);
                // An end tag that does not match the innermost open name is ignored: after
                // "<b><i></b>" the depth is still 2, though the parser may hold fewer open.
                if (depth > 0 && sameName(open[size_t(depth - 1)], tag.name)) {
                    --depth;
                    if (isOneOf(tag.name, {"svg", "math"})) --foreign;
                }
                p = tag.next;
            } else {
                p = skipDeclaration(p, end);
            }
            continue;
        }
        if (!isLetter(next)) {
            // A "<" before anything but a letter, "/" or "!" is text, so just that one byte is
            // passed over.
            ++p;
            continue;
        }
        const Tag tag = readTag(p + 1, end);
        p = tag.next;
        // Outside SVG and MathML a "/>" closes nothing.
        if (isVoid(tag.name) || (tag.selfClosing && foreign > 0)) continue;
        // Checked before the write, which keeps the index within the array: the 100th element
        // still fits, the 101st refuses the body.
        if (depth == kMaxDepth) return false;
        open[size_t(depth++)] = tag.name;
        if (isOneOf(tag.name, {"svg", "math"})) ++foreign;
    }
    return true;
}

QString boundedText(QByteArrayView utf8, qsizetype maxCharacters) {
    QString raw;
    const char* p = utf8.data();
    const char* const end = p + utf8.size();
    // Breaks made by tags; white space in the text is only space, as the browser draws it.
    constexpr char16_t kBreak = u'\u2029';
    const auto lineBreak = [&raw] { raw += QChar(kBreak); };
    // Gathers up to 64 characters more than asked for, as the clean-up below drops some white
    // space.
    while (p < end && raw.size() < maxCharacters + 64) {
        const void* lt = std::memchr(p, '<', size_t(end - p));
        const char* textEnd = lt ? static_cast<const char*>(lt) : end;
        // Text in pieces, so that a long one is not decoded whole for the few characters kept.
        while (p < textEnd && raw.size() < maxCharacters + 64) {
            const char* pieceEnd = std::min(textEnd, p + 4096);
            // Never inside a character reference or a UTF-8 sequence.
            while (pieceEnd < textEnd && ((*pieceEnd & 0xC0) == 0x80)) ++pieceEnd;
            // Looks for an "&" in the last ten bytes of the piece and cuts before it, so that a
            // reference is decoded whole in the next piece. An "&" at the very start of the piece
            // is left alone, as cutting there would make no progress.
            if (pieceEnd < textEnd) {
                const void* amp = std::memchr(std::max(p, pieceEnd - 10), '&',
                                              size_t(pieceEnd - std::max(p, pieceEnd - 10)));
                if (amp && amp != p) pieceEnd = static_cast<const char*>(amp);
            }
            appendDecoded(raw, std::string_view(p, size_t(pieceEnd - p)));
            p = pieceEnd;
        }
        if (p >= end || raw.size() >= maxCharacters + 64) break;
        const char next = p + 1 < end ? p[1] : '\0';
        if (next == '!') {
            p = skipDeclaration(p, end);
        } else if (next == '/' && p + 2 < end && isLetter(p[2])) {
            const Tag tag = readTag(p + 2, end);
            p = tag.next;
            if (isOneOf(tag.name, {"p", "div", "li", "tr", "pre", "blockquote", "table", "ul", "ol",
                                   "h1", "h2", "h3", "h4", "h5", "h6"}))
                lineBreak();
            else if (isOneOf(tag.name, {"td", "th"}))
                raw += QLatin1Char(' ');
        } else if (isLetter(next)) {
            const Tag tag = readTag(p + 1, end);
            p = tag.next;
            if (sameName(tag.name, "br")) lineBreak();
            if (isOneOf(tag.name, {"script", "style"})) {
                // Their content is not text that is shown.
                const std::string_view rest(p, size_t(end - p));
                // Stops at the "</" of the matching end tag and not behind it, so the outer loop
                // reads that tag as usual. Without one the rest of the input is dropped.
                size_t close = rest.find("</");
                while (close != std::string_view::npos &&
                       !sameName(rest.substr(close + 2, tag.name.size()), tag.name))
                    close = rest.find("</", close + 2);
                p = close == std::string_view::npos ? end : p + close;
            }
        } else {
            raw += QLatin1Char('<');
            ++p;
        }
    }
    // Runs of white space as one space, line breaks kept (at most one empty line), trimmed.
    QString out;
    out.reserve(std::min(raw.size(), maxCharacters));
    int breaks = 0;
    bool space = false;
    for (const QChar c : std::as_const(raw)) {
        if (out.size() >= maxCharacters) break;
        if (c == kBreak) {
            space = false;
            // The first break ends the line and the second leaves one empty line; further ones are
            // counted but not written. Breaks before the first text write nothing.
            if (!out.isEmpty() && breaks < 2) {
                while (out.endsWith(QLatin1Char(' '))) out.chop(1);
                out += QLatin1Char('\n');
            }
            ++breaks;
            continue;
        }
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') {
            space = true;
            continue;
        }
        // White space next to a break is dropped, so a line neither starts nor ends with a
        // collapsed space.
        if (space && !out.isEmpty() && breaks == 0) out += QLatin1Char(' ');
        space = false;
        breaks = 0;
        out += c;
    }
    // A space and the character after it are added in one round, so the text can be one longer
    // than the limit: from 9 of 10 it grows to 11.
    out.truncate(maxCharacters);
    while (!out.isEmpty() && out.back().isSpace()) out.chop(1);
    return out;
}

const GumboOptions& parseOptions() {
    static const GumboOptions options = [] {
        GumboOptions o = kGumboDefaultOptions;
        o.max_errors = 0;
        return o;
    }();
    return options;
}

GumboOutput* parse(QByteArrayView utf8) {
    // The parsed nodes point into these bytes for their original text, so the buffer must stay
    // alive and unchanged until the output is destroyed.
    return gumbo_parse_with_options(&parseOptions(), utf8.data(), size_t(utf8.size()));
}

}  // namespace HtmlBudget
