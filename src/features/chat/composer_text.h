#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

// The composer's text operations. Each takes the text and its selection (start and end in UTF-16
// units; negative when the field has none) and gives the whole new text with a collapsed caret.
namespace composer_text {

struct Edit {
    QString text;
    int caret = 0;
    bool operator==(const Edit&) const = default;
};

// A non-empty selection is wrapped in the markers and the caret goes behind the closing one; at
// a caret (no selection: the end of the text) both are inserted and the caret goes between them.
Edit applyInlineFormat(const QString& text, int selectionStart, int selectionEnd,
                       const QString& opening, const QString& closing);
// A spoiler block: around the selection on lines of its own, the caret after it; at a caret an
// empty block with the caret on its empty line.
Edit buildSpoilerInsertion(int selectionStart, int selectionEnd, const QString& text);
// The selection replaced by the inserted text (appended without a selection), the caret behind
// it: typed line breaks, picked emoji and pasted text.
Edit insertText(const QString& text, int selectionStart, int selectionEnd, const QString& inserted);
// A quote block under what is typed, on a line of its own; the caret at the end.
Edit appendQuote(const QString& text, const QString& block);

// An "@" at the start of the text or behind a whitespace, then ASCII letters, digits or
// underscores, ending at the caret.
struct MentionToken {
    int start = 0;  // the whitespace before "@", when there is one
    int end = 0;
    QString query;
};
std::optional<MentionToken> mentionTokenAt(const QString& text, int caret);
// The mention of the user put in place of the token ending at the caret (one space appended to
// the text's end, the caret at the end), or at the caret when no token ends there.
Edit pickMention(const QString& text, int caret, const QString& fullName);

}  // namespace composer_text

// The operations above for the composer's views; an edit is a map of text and caret.
class ComposerText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QVariantMap inlineFormat(const QString& text, int selectionStart,
                                                int selectionEnd, const QString& marker);
    Q_INVOKABLE static QVariantMap spoiler(const QString& text, int selectionStart,
                                           int selectionEnd);
    Q_INVOKABLE static QVariantMap insert(const QString& text, int selectionStart, int selectionEnd,
                                          const QString& inserted);
    Q_INVOKABLE static QVariantMap quote(const QString& text, const QString& block);
    // The query of the mention token ending at the caret; undefined when none ends there.
    Q_INVOKABLE static QVariant mentionQuery(const QString& text, int caret);
    Q_INVOKABLE static QVariantMap mention(const QString& text, int caret, const QString& fullName);
    // The organization's meeting address without its trailing "/"s; "" when it has none, and
    // then a conversation starts no call.
    Q_INVOKABLE static QString meetingAddress(const QString& address);
};
