/*
 * Checks how message HTML becomes the one-line preview of a chat row. messagePreviewSegments()
 * parses the HTML into typed segments, messagePreviewStyledText() turns segments into escaped rich
 * text, and MessagePreview joins both steps and reuses a parse for a message it has seen. The
 * parsing tests flatten the segments with describe(), so an expected value shows both the text and
 * the kind of each piece. Oversized or deeply nested bodies run on a thread with a small stack and
 * a time limit.
 */
#include <QTest>
#include <QThread>

#include "features/chat_list/message_preview.h"
#include "hostile_bodies.h"
#include "test_registry.h"

namespace {
// The segments in one readable line: text as is, [text](href), @{mention}, {e:emoji}, {image}.
QString describe(const QList<PreviewSegment>& segments) {
    // No separator is added between segments, so the spaces in an expected value must come from
    // the segments' own text.
    QString out;
    for (const PreviewSegment& segment : segments) {
        switch (segment.kind) {
            case PreviewSegment::Kind::text:
                out += segment.text;
                break;
            case PreviewSegment::Kind::link:
                // The two-argument arg() fills both places in one pass. Chained calls would let a
                // %2 inside percent-encoded link text, such as %2F, be taken for the second place.
                out += QStringLiteral("[%1](%2)").arg(segment.text, segment.href);
                break;
            case PreviewSegment::Kind::mention:
                // The segment text keeps its own @ sign, hence the doubled "@{@Outgoing webhook
                // test}" in the expected value.
                out += QStringLiteral("@{%1}").arg(segment.text);
                break;
            case PreviewSegment::Kind::emoji:
                out += QStringLiteral("{e:%1}").arg(segment.text);
                break;
            case PreviewSegment::Kind::image:
                out += QStringLiteral("{image}");
                break;
        }
    }
    return out;
}
}  // namespace

class MessagePreviewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The first line of real server HTML (the server's own rendering fixtures and API examples).
    void firstLine_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("paragraphs: the first only")
            << "<p>Hamlet said:</p>\n<blockquote>\n<p>To be or <strong>not</strong> to be.</p>\n"
               "</blockquote>"
            << "Hamlet said:";
        // The line break inside the paragraph ends the preview, so "multiple lines." is left out.
        QTest::newRow("quote first: its first paragraph")
            << "<blockquote>\n<p>Text in<br>\nmultiple lines.</p>\n</blockquote>"
            << "Text in";
        QTest::newRow("mention in semibold, then the text")
            << "<p><span class=\"user-mention\" data-user-id=\"25\">@Outgoing webhook "
               "test</span> Zulip is the world\u2019s most productive group chat!</p>"
            << QString::fromUtf8(
                   "@{@Outgoing webhook test} Zulip is the world\u2019s most "
                   "productive group chat!");
        // The expected characters match the hexadecimal code in the class: emoji-1f642 gives
        // U+1F642, and the text :smile: is not shown.
        QTest::newRow("emoji inline, up to the line break")
            << "<p>test <span aria-label=\"smile\" class=\"emoji emoji-1f642\" role=\"img\" "
               "title=\"smile\">:smile:</span> again <span aria-label=\"poop\" class=\"emoji "
               "emoji-1f4a9\" role=\"img\" title=\"poop\">:poop:</span><br>\n:) foo:)bar</p>"
            << QString::fromUtf8("test {e:\U0001F642} again {e:\U0001F4A9}");
        // Hyphens in the class separate code points, so 1f937-200d-2640 gives three characters
        // that form one emoji segment.
        QTest::newRow("emoji sequence")
            << "<p><span aria-label=\"woman shrugging\" class=\"emoji emoji-1f937-200d-2640\" "
               "role=\"img\" title=\"woman shrugging\">:woman_shrugging:</span></p>"
            << QString::fromUtf8("{e:\U0001F937\u200D\u2640}");
        // The expected text equals the alt attribute with its colons, not the title, and it is
        // plain text: neither an emoji nor an image segment.
        QTest::newRow("image emoji of the organization: its name")
            << "<p><img alt=\":zulip:\" class=\"emoji\" "
               "src=\"/static/generated/emoji/images/emoji/unicode/zulip.png\" "
               "title=\"zulip\"></p>"
            << ":zulip:";
        QTest::newRow("uploaded picture by its content type")
            << "<div class=\"message_inline_image\"><a href=\"/user_uploads/2/ab/cat.jpg\" "
               "title=\"cat.jpg\"><img data-original-content-type=\"image/jpeg\" "
               "data-original-dimensions=\"1200x800\" "
               "src=\"/user_uploads/thumbnail/2/ab/cat.jpg/840x560.webp\"></a></div>"
            << "{image}";
        // This img has no content type attribute, unlike the row above, and must still count as a
        // picture.
        QTest::newRow("inline image preview alone")
            << "<div class=\"message_inline_image\"><a "
               "href=\"https://www.google.com/images/srpr/logo4w.png\"><img "
               "src=\"/thumbnail?url=https%3A%2F%2Fwww.google.com%2Fimages%2Fsrpr%2Flogo4w.png"
               "&amp;size=thumbnail\"></a></div>"
            << "{image}";
        QTest::newRow("link text with its address")
            << "<p>Google logo today: <a "
               "href=\"https://www.google.com/images/srpr/logo4w.png\">https://www.google.com/"
               "images/srpr/logo4w.png</a><br>\nKinda boring</p>"
            << "Google logo today: [https://www.google.com/images/srpr/logo4w.png](https://"
               "www.google.com/images/srpr/logo4w.png)";
        // The double space survives here, while the same run in a paragraph collapses to one. The
        // newline after the colon ends the line.
        QTest::newRow("code block: its first line, spaces kept")
            << "<div class=\"codehilite\"><pre><span></span><code>def  func():\n    x = 1\n"
               "</code></pre></div>"
            << "def  func():";
        QTest::newRow("entities decoded, markup in code stays text")
            << "<div class=\"codehilite\"><pre><span></span><code>&lt;h1&gt;stay "
               "normal&lt;/h1&gt;\n</code></pre></div>"
            << "<h1>stay normal</h1>";
        // The three math elements join to "1=1". Reading the annotation as well would add "1 = 1",
        // and reading the aria-hidden part would add another 1.
        QTest::newRow("formula: its text, not its TeX source nor the hidden drawing")
            << "<p><span class=\"katex\"><span class=\"katex-mathml\"><math><semantics><mrow>"
               "<mn>1</mn><mo>=</mo><mn>1</mn></mrow><annotation "
               "encoding=\"application/x-tex\">1 = 1</annotation></semantics></math></span>"
               "<span class=\"katex-html\" aria-hidden=\"true\"><span "
               "class=\"mord\">1</span></span></span></p>"
            << "1=1";
        QTest::newRow("spoiler: the header, never the hidden content")
            << "<div class=\"spoiler-block\"><div class=\"spoiler-header\">\n<p><a "
               "href=\"https://example.com\">Header</a> <span aria-label=\"smile\" "
               "class=\"emoji emoji-1f642\" role=\"img\" title=\"smile\">:smile:</span></p>\n"
               "</div><div class=\"spoiler-content\" aria-hidden=\"true\">\n<p>content</p>\n"
               "</div></div>"
            << QString::fromUtf8("[Header](https://example.com) {e:\U0001F642}");
        // Runs of spaces, tabs and newlines become one space, and those at both ends disappear.
        QTest::newRow("whitespace collapses") << "<p>  a \n\n  b\t c  </p>"
                                              << "a b c";
        // An empty mention must leave no segment, otherwise the result would be "@{}hi".
        QTest::newRow("mention without text") << "<p><span class=\"user-mention\"></span>hi</p>"
                                              << "hi";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("unclosed markup") << "<p>broken <b>bold"
                                         << "broken bold";
    }
    void firstLine() {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(describe(messagePreviewSegments(html)), expected);
    }

    // Bodies sent to crash or stall the chat list: each previews on a small stack, as its first
    // words, never longer than a row can use.
    void hostileBodies_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("start");
        // Matched to the bodies by position, so a body added or moved in the shared list needs the
        // same change here. An empty string means that the preview must be empty, not that its
        // start is unchecked.
        const QStringList starts{
            "x",           "x",         "deep", "x", "", "lorem ipsum", "cell", "head", "cell",
            "lorem ipsum", "bold bold", "x",    "",  "", "x",           "q"};
        // The global qualifier is needed because the test method of the same name hides the
        // function inside the class.
        const QList<HostileBody> bodies = ::hostileBodies();
        // A mismatch returns here, before the loop could read past the end of the shorter list.
        QCOMPARE(bodies.size(), starts.size());
        for (qsizetype i = 0; i < bodies.size(); ++i)
            QTest::newRow(bodies.at(i).name) << bodies.at(i).html << starts.at(i);
    }

    void hostileBodies() {
        QFETCH(QString, html);
        QFETCH(QString, start);
        QThread worker;
        // One mebibyte, so a parser that recurses once per nested tag runs out of stack here on a
        // deep body.
        worker.setStackSize(1024 * 1024);
        QString line;
        // Connected without a receiver object, so the lambda runs directly in the thread that
        // emits started(), which is the worker. A receiver living in the test's thread would move
        // the parse off the small stack.
        QObject::connect(&worker, &QThread::started, [&] {
            line = describe(messagePreviewSegments(html));
            worker.quit();
        });
        worker.start();
        // A parse that stalls fails after a minute. Once wait() succeeds the worker has ended, so
        // the line can be read without a lock.
        QVERIFY(worker.wait(60000));
        // startsWith() accepts an empty prefix for every line, so the empty case has its own
        // check.
        QVERIFY2(start.isEmpty() ? line.isEmpty() : line.startsWith(start),
                 qPrintable(line.left(80)));
        // The length is that of the described line, so link addresses and the markers added by
        // describe() count towards the 300.
        QVERIFY2(line.size() <= 300, qPrintable(QString::number(line.size())));
    }

    // What the view draws: markup of the message never reaches the text engine as markup.
    void styledTextEscapes() {
        // The entities are decoded by the parse and have to be escaped again for output. An
        // unescaped quote in the link would close its href attribute early.
        const QList<PreviewSegment> segments = messagePreviewSegments(
            "<p>&lt;b&gt;x&lt;/b&gt; <span class=\"user-mention\">@A&amp;B</span> <a "
            "href=\"https://e.x/?a=1&amp;b=&quot;2&quot;\">l</a> <img "
            "data-original-content-type=\"image/png\" src=\"/x.png\"></p>");
        QCOMPARE(messagePreviewStyledText(segments, QColor(0xFF, 0x84, 0x38), "Image"),
                 QStringLiteral("&lt;b&gt;x&lt;/b&gt; <font color=\"#ff8438\"><b>@A&amp;B</b>"
                                "</font> <a href=\"https://e.x/?a=1&amp;b=&quot;2&quot;\">l</a>"
                                " Image"));
    }

    // A row that repaints with the same message reuses the parse; an edited content parses again.
    void parsedOncePerMessageAndContent() {
        MessagePreview previews(nullptr);
        const int before = previews.parses();
        previews.styledText(7, "<p>a</p>", Qt::red, "Image");
        // Only the colour differs from the call above, so the parse is reused: the colour is
        // applied when the text is styled.
        previews.styledText(7, "<p>a</p>", Qt::blue, "Image");
        QCOMPARE(previews.parses(), before + 1);
        QCOMPARE(previews.styledText(7, "<p>b</p>", Qt::red, "Image"), QStringLiteral("b"));
        QCOMPARE(previews.parses(), before + 2);
        // The content equals the last one parsed for message 7, yet another id parses again: a
        // parse is kept per message, not shared by content.
        previews.styledText(8, "<p>b</p>", Qt::red, "Image");
        QCOMPARE(previews.parses(), before + 3);
    }
};

CORVALUND_TEST(MessagePreviewTest)
#include "message_preview_test.moc"
