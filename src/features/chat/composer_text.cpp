/*
 * Computes each edit from a string and a pair of selection ends, without touching a text field.
 * effectiveRange first brings the selection within the text, then replaced swaps that range for
 * the new piece and derives the caret from it. Mentions go another way: mentionTokenAt finds the
 * token that ends at the caret, and pickMention rebuilds the text around it. The ComposerText
 * methods keep no state and hand the results to QML.
 */
#include "composer_text.h"

#include <QRegularExpression>

namespace composer_text {
namespace {

struct Range {
    int start = 0;
    int end = 0;
    bool isSelection = false;
};

// Orders and clamps the ends, so a selection made backwards or reaching past the text cannot cut
// outside it: for a text of 5 units, 9 and 2 become start 2 and end 5. One negative end is enough
// to count as no selection.
Range effectiveRange(const QString& text, int selectionStart, int selectionEnd) {
    if (selectionStart < 0 || selectionEnd < 0) {
        const int length = int(text.size());
        return {length, length, false};
    }
    const int length = int(text.size());
    const int start = std::min({selectionStart, selectionEnd, length});
    const int end = std::min(std::max(selectionStart, selectionEnd), length);
    return {start, end, start != end};
}

// caretInWith counts from the start of the inserted piece; adding range.start makes it a place in
// the new text.
Edit replaced(const QString& text, const Range& range, const QString& with, int caretInWith) {
    QString next = text;
    next.replace(range.start, range.end - range.start, with);
    return {next, range.start + caretInWith};
}

}  // namespace

// With "**" on both sides, "ab" selected whole becomes "**ab**" with the caret at 6; a caret at 1
// gives "a****b" with the caret at 3.
Edit applyInlineFormat(const QString& text, int selectionStart, int selectionEnd,
                       const QString& opening, const QString& closing) {
    const Range range = effectiveRange(text, selectionStart, selectionEnd);
    if (range.isSelection) {
        const QString wrapped = opening + text.mid(range.start, range.end - range.start) + closing;
        return replaced(text, range, wrapped, int(wrapped.size()));
    }
    return replaced(text, range, opening + closing, int(opening.size()));
}

Edit buildSpoilerInsertion(int selectionStart, int selectionEnd, const QString& text) {
    const Range range = effectiveRange(text, selectionStart, selectionEnd);
    if (range.isSelection) {
        const QString block = QStringLiteral("\n```spoiler Header\n") +
                              text.mid(range.start, range.end - range.start) +
                              QStringLiteral("\n```\n");
        return replaced(text, range, block, int(block.size()));
    }
    // 18 is the length of the opening line (17) plus its line break, which puts the caret on the
    // empty line; it has to change together with that line.
    return replaced(text, range, QStringLiteral("```spoiler Header\n\n```"), 18);
}

Edit insertText(const QString& text, int selectionStart, int selectionEnd,
                const QString& inserted) {
    const Range range = effectiveRange(text, selectionStart, selectionEnd);
    return replaced(text, range, inserted, int(inserted.size()));
}

Edit appendQuote(const QString& text, const QString& block) {
    const QString next = text.isEmpty() ? block : text + QLatin1Char('\n') + block;
    return {next, int(next.size())};
}

std::optional<MentionToken> mentionTokenAt(const QString& text, int caret) {
    static const QRegularExpression token(QStringLiteral("(^|\\s)@([a-zA-Z0-9_]+)?"));
    auto matches = token.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // The pattern takes as many name characters as it can, so a caret inside a token finds
        // nothing: in "@ann" only caret 4 matches. A bare "@" matches with an empty query.
        if (match.capturedEnd() == caret)
            return MentionToken{int(match.capturedStart()), int(match.capturedEnd()),
                                match.captured(2)};
    }
    return std::nullopt;
}

Edit pickMention(const QString& text, int caret, const QString& fullName) {
    const QString mention = QStringLiteral("@**") + fullName + QStringLiteral("**");
    if (const auto token = mentionTokenAt(text, caret)) {
        // The whitespace the token begins with stays; the space goes at the very end.
        const QChar first = text.at(token->start);
        const QString lead = first == QLatin1Char('@') ? QString() : QString(first);
        // "hi @an" with the caret at 6 has its token at 2 to 6, lead " ", and for the name "Ann"
        // becomes "hi @**Ann** " with the caret at 12. Without lead the space before the mention
        // would be lost, as it is part of the token.
        const QString next =
            text.left(token->start) + lead + mention + text.mid(token->end) + QLatin1Char(' ');
        return {next, int(next.size())};
    }
    return insertText(text, caret, caret, mention);
}

}  // namespace composer_text

namespace {
QVariantMap toMap(const composer_text::Edit& edit) {
    return {{QStringLiteral("text"), edit.text}, {QStringLiteral("caret"), edit.caret}};
}
}  // namespace

QVariantMap ComposerText::inlineFormat(const QString& text, int selectionStart, int selectionEnd,
                                       const QString& marker) {
    return toMap(
        composer_text::applyInlineFormat(text, selectionStart, selectionEnd, marker, marker));
}

QVariantMap ComposerText::spoiler(const QString& text, int selectionStart, int selectionEnd) {
    return toMap(composer_text::buildSpoilerInsertion(selectionStart, selectionEnd, text));
}

QVariantMap ComposerText::insert(const QString& text, int selectionStart, int selectionEnd,
                                 const QString& inserted) {
    return toMap(composer_text::insertText(text, selectionStart, selectionEnd, inserted));
}

QVariantMap ComposerText::quote(const QString& text, const QString& block) {
    return toMap(composer_text::appendQuote(text, block));
}

QVariant ComposerText::mentionQuery(const QString& text, int caret) {
    if (caret <= 0) return {};
    const auto token = composer_text::mentionTokenAt(text, caret);
    // An empty query is still a valid QVariant, so QML can tell a bare "@" from no token at all.
    return token ? QVariant(token->query) : QVariant();
}

QVariantMap ComposerText::mention(const QString& text, int caret, const QString& fullName) {
    return toMap(composer_text::pickMention(text, caret, fullName));
}

QString ComposerText::meetingAddress(const QString& address) {
    qsizetype end = address.size();
    while (end > 0 && address.at(end - 1) == QLatin1Char('/')) --end;
    return address.left(end);
}
