/*
 * Checks the composer's text functions as plain text in, plain text out, with no window or server.
 * Each data row writes the caret or selection into the text itself; parse turns that into clean
 * text and positions, the function under test gives an Edit, and show writes its caret back for
 * the comparison. A row therefore reads as a before and after picture. Positions count UTF-16
 * units, as QString does.
 */
#include <QTest>

#include "features/chat/composer_text.h"
#include "test_registry.h"

using composer_text::Edit;

namespace {
// "|" marks the caret, "[" and "]" a selection (either order given by `reversed`).
struct Marked {
    // The text without its marks; start and end are positions in it, and -1 for both means that
    // there is no selection.
    QString text;
    int start = -1;
    int end = -1;
};

// "ab[cde]fg" gives "abcdefg" with start 2 and end 5: the opening bracket is removed before the
// closing one is looked up, so both positions fit the cleaned text. A "|" is looked for first, and
// text that has one keeps its brackets.
Marked parse(QString marked) {
    Marked result;
    const int caret = int(marked.indexOf(QLatin1Char('|')));
    if (caret >= 0) {
        marked.remove(caret, 1);
        result.start = result.end = caret;
    } else if (marked.contains(QLatin1Char('['))) {
        result.start = int(marked.indexOf(QLatin1Char('[')));
        marked.remove(result.start, 1);
        result.end = int(marked.indexOf(QLatin1Char(']')));
        marked.remove(result.end, 1);
    }
    result.text = marked;
    return result;
}

// An Edit is shown by its caret alone, so an expected text has one "|" and never a selection.
QString show(const Edit& edit) {
    QString shown = edit.text;
    shown.insert(edit.caret, QLatin1Char('|'));
    return shown;
}
}  // namespace

// The composer's text operations, each written as the text before and after with the caret
// ("|") or selection ("[...]"); text without either has no selection at all.
class ComposerTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formats_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("reversed");
        QTest::addColumn<QString>("after");
        // The caret lands behind the closing marker: 2 + 2 + 3 + 2 = 9.
        QTest::newRow("bold on a selection") << "ab[cde]fg" << "**" << false << "ab**cde**|fg";
        // Start is 5 and end is 2 here; the result must be the same as above, so the function has
        // to put the ends in order itself.
        QTest::newRow("the same made right to left")
            << "ab[cde]fg" << "**" << true << "ab**cde**|fg";
        QTest::newRow("italic at a caret") << "ab|cd" << "*" << false << "ab*|*cd";
        QTest::newRow("bold at a caret") << "|" << "**" << false << "**|**";
        // With positions of -1 the pair of markers goes to the end of the text, with the caret
        // between them.
        QTest::newRow("strikethrough without a selection")
            << "hello" << "~~" << false << "hello~~|~~";
        // Text that is already bold is wrapped once more; the format does not toggle off.
        QTest::newRow("twice nests") << "[**x**]" << "**" << false << "****x****|";
        QTest::newRow("spoiler at a caret in an empty composer")
            << "|" << "spoiler" << false << "```spoiler Header\n|\n```";
        // A fence has to begin its own line, so a selection in the middle of one gets a line break
        // before the block and another after it, and the caret goes behind both.
        QTest::newRow("spoiler on a word mid-line")
            << "say [secret] now" << "spoiler" << false
            << "say \n```spoiler Header\nsecret\n```\n| now";
        QTest::newRow("spoiler without a selection")
            << "hi" << "spoiler" << false << "hi```spoiler Header\n|\n```";
    }
    void formats() {
        QFETCH(QString, before);
        QFETCH(QString, marker);
        QFETCH(bool, reversed);
        QFETCH(QString, after);
        Marked at = parse(before);
        if (reversed) std::swap(at.start, at.end);
        // "spoiler" is no marker but this test's switch to the other function. Mind the argument
        // order: buildSpoilerInsertion takes the text last, applyInlineFormat takes it first.
        const Edit edit =
            marker == QLatin1String("spoiler")
                ? composer_text::buildSpoilerInsertion(at.start, at.end, at.text)
                : composer_text::applyInlineFormat(at.text, at.start, at.end, marker, marker);
        QCOMPARE(show(edit), after);
    }

    // Line breaks, emoji and pasted text replace the selection; without one they are appended.
    void insertions_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("after");
        QTest::newRow("line break over a selection") << "a[bc]d" << "\n" << "a\n|d";
        // The emoji takes two UTF-16 units, so the caret belongs at 4 + 2 = 6; a step of one would
        // split the pair.
        QTest::newRow("emoji over a word") << "say [hi] there" << "👋" << "say 👋| there";
        QTest::newRow("pasted at a caret") << "ab|c" << "XY" << "abXY|c";
        QTest::newRow("no selection appends") << "abc" << "!" << "abc!|";
    }
    void insertions() {
        QFETCH(QString, before);
        QFETCH(QString, inserted);
        QFETCH(QString, after);
        const Marked at = parse(before);
        QCOMPARE(show(composer_text::insertText(at.text, at.start, at.end, inserted)), after);
    }

    // The block goes behind the typed text, on a new line, and the caret behind the block. An
    // empty composer gets no leading line break.
    void quotes() {
        const QString block = QStringLiteral("quote\n```\n");
        QCOMPARE(show(composer_text::appendQuote(QString(), block)), block + "|");
        QCOMPARE(show(composer_text::appendQuote(QStringLiteral("hi"), block)),
                 "hi\n" + block + "|");
        // Blanks count as typed text.
        QCOMPARE(show(composer_text::appendQuote(QStringLiteral(" "), block)),
                 " \n" + block + "|");
    }

    // The token ending at the caret and its query; none where the "@" is not at a word's start
    // or the caret is not at the token's end.
    void mentionTokens_data() {
        // An invalid QVariant means no token, whereas an empty string is a token with nothing
        // typed after the "@" yet. The first should offer nothing, the second can offer everyone,
        // so the two must stay apart.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("query");
        QTest::newRow("@ at the start") << "@|" << QVariant(QString());
        QTest::newRow("after a space") << "hi @jo|" << QVariant(QStringLiteral("jo"));
        QTest::newRow("after a line break") << "hi\n@a_1|" << QVariant(QStringLiteral("a_1"));
        QTest::newRow("inside a word") << "a@b|" << QVariant();
        // The token would end before the "ö", but the caret stands after it, so there is no token
        // at the caret.
        QTest::newRow("a non-ASCII letter ends it") << "@jö|" << QVariant();
        QTest::newRow("caret inside the token") << "@j|o" << QVariant();
        QTest::newRow("caret at the start") << "|@jo" << QVariant();
        QTest::newRow("the second token") << "@a @b|" << QVariant(QStringLiteral("b"));
    }
    void mentionTokens() {
        QFETCH(QString, text);
        QFETCH(QVariant, query);
        const Marked at = parse(text);
        QCOMPARE(ComposerText::mentionQuery(at.text, at.start), query);
    }

    void pickingMentions_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // The token "@jo" is replaced, and the caret goes to the end of the whole text behind an
        // added blank, not to the end of the mention.
        QTest::newRow("token mid-text")
            << "hello @jo| world" << "hello @**Jo Ann** world |";
        QTest::newRow("token at the start") << "@|" << "@**Jo Ann** |";
        // With no token to replace, the mention is inserted at the caret, without a blank, and the
        // caret stays right behind it.
        QTest::newRow("no token at the caret") << "a|b" << "a@**Jo Ann**|b";
    }
    void pickingMentions() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        const Marked at = parse(before);
        QCOMPARE(show(composer_text::pickMention(at.text, at.start, QStringLiteral("Jo Ann"))),
                 after);
    }

    // A call goes to the meeting address without its trailing slashes; none makes no call.
    void meetingAddress() {
        QCOMPARE(ComposerText::meetingAddress(QStringLiteral("https://meet.example.org///")),
                 QStringLiteral("https://meet.example.org"));
        QCOMPARE(ComposerText::meetingAddress(QStringLiteral("https://meet.example.org/x")),
                 QStringLiteral("https://meet.example.org/x"));
        // Nothing is left once the slashes are stripped, which counts as no address, just like an
        // empty setting.
        QCOMPARE(ComposerText::meetingAddress(QStringLiteral("//")), QString());
        QCOMPARE(ComposerText::meetingAddress(QString()), QString());
    }
};

CORVALUND_TEST(ComposerTextTest)
#include "composer_text_test.moc"
