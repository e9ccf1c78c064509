/*
 * Feeds message HTML to renderMessageHtml and checks what comes back: the nested list of blocks,
 * their generated markup, the plain text, the first link and the elements without a rule. describe
 * flattens the blocks into one comparable line, textHtml gathers the markup, and
 * checkTextBlocksReadBack lets Qt's rich text read each text block back. The server's fixtures
 * come from a JSON file, and bodies built to exhaust the renderer run on a worker with a small
 * stack. The budget scan that decides between parsing and plain extraction is tested directly as
 * well. Helpers that use QFAIL leave only themselves, so a loop around them has to ask whether the
 * test has failed.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QThread>

#include <gumbo.h>

#include "core/views/message/html_budget.h"
#include "core/views/message/message_html_renderer.h"
#include "hostile_bodies.h"
#include "test_registry.h"

namespace {
// The default base of render(). Whether an address is an own upload or a picture that may be
// fetched unasked is judged against its origin.
const QString kBase = QStringLiteral("https://chat.example.com");

// Writes a block list as one line, nested lists in square brackets, for example "text(Hamlet
// said:) quote[text(To be) quote[text(or not)]]". Order and nesting are part of the text, so one
// comparison covers both.
QString describe(const QVariantList& blocks) {
    QStringList parts;
    for (const QVariant& item : blocks) {
        const QVariantMap block = item.toMap();
        const QString kind = block.value("kind").toString();
        if (kind == "text") {
            parts << QStringLiteral("text(%1)").arg(block.value("plain").toString());
        } else if (kind == "code") {
            // The form of arg with two arguments replaces both markers in one pass, so a "%2"
            // within the language or the code is not taken for a marker.
            parts << QStringLiteral("code[%1](%2)")
                         .arg(block.value("language").toString(), block.value("plain").toString());
        } else if (kind == "quote") {
            parts << QStringLiteral("quote[%1]").arg(describe(block.value("blocks").toList()));
        } else if (kind == "spoiler") {
            parts << QStringLiteral("spoiler(%1)[%2]")
                         .arg(block.value("header").toString(),
                              describe(block.value("blocks").toList()));
        } else if (kind == "image") {
            // Joined with + because addresses hold sequences such as "%3A%2F", which a chain of
            // arg calls would take for markers. A block without a size reads as 0, which gives
            // "0x0".
            parts << "image(" + block.value("url").toString() +
                         ", link=" + block.value("link").toString() + ", " +
                         QString::number(block.value("width").toInt()) + "x" +
                         QString::number(block.value("height").toInt()) + ")";
        } else if (kind == "video") {
            parts << QStringLiteral("video(%1)").arg(block.value("href").toString());
        } else if (kind == "file") {
            parts << QStringLiteral("file(%1|%2)")
                         .arg(block.value("href").toString(), block.value("label").toString());
        } else if (kind == "notice") {
            parts << QStringLiteral("notice");
        } else {
            // A kind that this function does not know still leaves a trace in the line, so the
            // comparison fails instead of passing over the block.
            parts << QStringLiteral("unknown kind %1").arg(kind);
        }
    }
    return parts.join(QLatin1Char(' '));
}

// The generated markup of every text block, quotes and spoilers included.
QString textHtml(const QVariantList& blocks) {
    QString html;
    for (const QVariant& item : blocks) {
        const QVariantMap block = item.toMap();
        // Taken from any block that has an "html" value, code blocks included; the others add an
        // empty text. Nested markup follows that of its parent.
        html += block.value("html").toString();
        html += textHtml(block.value("blocks").toList());
    }
    return html;
}

// Drops each character that Unicode counts as white space, so no-break blanks, tabs and line
// breaks go as well. Characters beyond 16 bits survive, as neither of their two halves is a space.
QString withoutSpace(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (!c.isSpace()) out += c;
    }
    return out;
}

// The text blocks, each read back by Qt's rich text: its text must be the block's plain text
// (list bullets are drawing only; a picture is an object character). Broken markup or a text
// left unescaped shows here.
void checkTextBlocksReadBack(const QVariantList& blocks, const QString& name) {
    for (const QVariant& item : blocks) {
        const QVariantMap block = item.toMap();
        // Comes before the check of the kind: quotes and spoilers are not text blocks themselves,
        // but the text inside them has to be checked too.
        checkTextBlocksReadBack(block.value("blocks").toList(), name);
        if (block.value("kind") != "text") continue;
        QTextDocument document;
        document.setHtml(block.value("html").toString());
        QString shown = withoutSpace(document.toPlainText());
        // U+2022 and U+25E6 are the bullets drawn before list items. They occur in the markup but
        // not in the plain text, so they are taken out of what is shown.
        shown.remove(QChar(0x2022));
        shown.remove(QChar(0x25E6));
        const QString plain = withoutSpace(block.value("plain").toString());
        // A picture reads back as one object character, while the plain text holds its name, such
        // as ":octo:". The two cannot agree, so such a block is not compared.
        if (shown.contains(QChar::ObjectReplacementCharacter)) continue;
        // QFAIL records the failure and returns from this call alone; calls further out go on. A
        // caller with more work to do checks QTest::currentTestFailed().
        if (shown != plain)
            QFAIL(qPrintable(QStringLiteral("%1: the text block reads back as\n%2\ninstead of\n%3")
                                 .arg(name, shown, plain)));
    }
}

QJsonArray referenceCases() {
    QFile file(QFINDTESTDATA("fixtures/markdown_test_cases.json"));
    // A missing file gives an empty list and no error of its own. The callers compare the number
    // of cases with a fixed count, which turns that into a failure.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object().value("regular_tests").toArray();
}

// The text and datetime of every time element of the server's HTML.
void collectTimes(const GumboNode* node, QList<QPair<QString, QString>>& out) {
    // The node's content is a union, so v.element may be read only once the type is known to be an
    // element.
    if (node->type != GUMBO_NODE_ELEMENT) return;
    const GumboElement& element = node->v.element;
    if (element.tag == GUMBO_TAG_TIME) {
        const GumboAttribute* datetime = gumbo_get_attribute(&element.attributes, "datetime");
        QString text;
        // Joins the direct text children; text inside nested elements of the time element is not
        // included.
        for (unsigned int i = 0; i < element.children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
            if (child->type == GUMBO_NODE_TEXT) text += QString::fromUtf8(child->v.text.text);
        }
        // Without a datetime attribute the second value is a null text. It does not parse as a
        // date, so the test that uses it fails there.
        out.append({text, datetime ? QString::fromUtf8(datetime->value) : QString()});
    }
    // Goes depth first through the children in order, so the list keeps the order of the document,
    // which the replacement in referenceTextContent builds on.
    for (unsigned int i = 0; i < element.children.length; ++i)
        collectTimes(static_cast<const GumboNode*>(element.children.data[i]), out);
}

// utf8 has to stay alive as long as the tree, since gumbo keeps pointers into its input.
// collectTimes copies the texts into QStrings, so the tree can be destroyed before the list is
// returned.
QList<QPair<QString, QString>> timesIn(const QString& html) {
    const QByteArray utf8 = html.toUtf8();
    GumboOutput* output = gumbo_parse(utf8.constData());
    QList<QPair<QString, QString>> times;
    collectTimes(output->root, times);
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return times;
}

// Uses the default palette, so tests that check colours call renderMessageHtml themselves.
RenderedMessage render(const QString& html, const QString& base = kBase) {
    return renderMessageHtml(html, MessageHtmlPalette(), base);
}

// Rendered on a worker whose stack is as small as a thread pool's: a walk without bound
// overflows it.
RenderedMessage renderOnSmallStack(const QString& html) {
    QThread worker;
    // Has to be set before start(); the size of a running thread's stack can no longer be changed.
    worker.setStackSize(1024 * 1024);
    RenderedMessage rendered;
    // The connection has no receiver object, so the lambda runs in the thread that emits
    // started(), which is the worker. Given an object of the main thread as context, the rendering
    // would move to the main thread's large stack and prove nothing.
    QObject::connect(&worker, &QThread::started, [&] {
        rendered = render(html);
        // Ends the worker's event loop. Without it the thread would idle on and the wait below
        // would run into its limit.
        worker.quit();
    });
    worker.start();
    // Waits up to 60 seconds. Going on after that is no option: the worker still writes to locals
    // of this function, and destroying a running QThread aborts anyway. A finished wait also makes
    // the result ready to be read here.
    if (!worker.wait(60000)) qFatal("the rendering did not end");
    return rendered;
}

// An empty list has depth 0, a flat one 1, and a quote that holds a text 2. Blocks without a
// nested list count as 1, because a missing "blocks" value reads as an empty list.
int blockDepth(const QVariantList& blocks) {
    int deepest = 0;
    for (const QVariant& item : blocks)
        deepest = std::max(deepest, 1 + blockDepth(item.toMap().value("blocks").toList()));
    return deepest;
}
}  // namespace

class MessageHtmlRendererTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every rendering of the server's own fixtures: each element known to a rule, and the text
    // blocks valid rich text that reads back as their plain text.
    void referenceCasesRenderWhole() {
        const QJsonArray cases = referenceCases();
        // Guards against an empty run: if the fixtures were not found, the loop would have nothing
        // to do and the test would pass. The number has to be changed together with the fixtures.
        QCOMPARE(cases.size(), 175);
        for (const QJsonValue& value : cases) {
            const QJsonObject testCase = value.toObject();
            const QString name = testCase.value("name").toString();
            const RenderedMessage rendered = render(testCase.value("expected_output").toString());
            if (!rendered.unhandledElements.isEmpty())
                QFAIL(qPrintable(name + ": no rule for " + rendered.unhandledElements.join(", ")));
            // The server's own rendering is always within the budget, shown whole.
            if (describe(rendered.blocks).contains("notice"))
                QFAIL(qPrintable(name + ": not shown in full"));
            checkTextBlocksReadBack(rendered.blocks, name);
            // The helper's QFAIL does not leave this slot, so without this return the loop would
            // go on and report further cases on top of the first failure.
            if (QTest::currentTestFailed()) return;
        }
    }

    // The server's text of its HTML holds the same words in the same order as ours. White space
    // is not compared; a time element's text is the server's echo of what was typed, ours the
    // moment in local time, so the server's is put in our form first. Both write emoji as their
    // characters, quoted lines after "> ", ordered items after their number and a spoiler as
    // its header and " (…)".
    void referenceTextContent() {
        int compared = 0;
        for (const QJsonValue& value : referenceCases()) {
            const QJsonObject testCase = value.toObject();
            // Cases without the server's own text have nothing to compare with. They are left out
            // of the count checked at the end.
            if (!testCase.contains("text_content")) continue;
            ++compared;
            const QString html = testCase.value("expected_output").toString();
            QString expected = testCase.value("text_content").toString();
            for (const auto& [text, datetime] : timesIn(html)) {
                const QDateTime moment = QDateTime::fromString(datetime, Qt::ISODate);
                QVERIFY(moment.isValid());
                // Replaces the first place where the typed text occurs. The times come in document
                // order, and each is replaced before the next is looked for.
                const qsizetype at = expected.indexOf(text);
                QVERIFY(at >= 0);
                expected.replace(at, text.size(), messageTimeText(moment));
            }
            const RenderedMessage rendered = render(html);
            if (withoutSpace(rendered.plainText) != withoutSpace(expected))
                QFAIL(
                    qPrintable(QStringLiteral("%1:\n ours:   %2\n server: %3")
                                   .arg(testCase.value("name").toString(),
                                        withoutSpace(rendered.plainText), withoutSpace(expected))));
        }
        // Shows that the loop did compare something: with no fixtures, or with the key renamed,
        // the count would be 0 and no other check would notice.
        QCOMPARE(compared, 96);
    }

    void rules_data() {
        // Each row gives the message, the line that describe must produce, parts that the markup
        // must contain and parts that it must not. An empty list leaves that side of the markup
        // unchecked.
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("blocks");
        QTest::addColumn<QStringList>("htmlHas");
        QTest::addColumn<QStringList>("htmlLacks");

        // Pictures.
        QTest::newRow("upload preview: the full upload at the thumbnail's size")
            << "<div class=\"message_inline_image\"><a href=\"/user_uploads/2/ab/x.png\" "
               "title=\"x.png\"><img data-original-content-type=\"image/png\" "
               "src=\"/user_uploads/thumbnail/2/ab/x.png/840x560.webp\"></a></div>"
            << "image(https://chat.example.com/user_uploads/2/ab/x.png, "
               "link=/user_uploads/2/ab/x.png, 840x560)"
            << QStringList() << QStringList();
        // data-original-content-type marks the preview of an upload, whose full picture is named
        // by the link around it. Without that link there is no address to draw, although src alone
        // would be usable.
        QTest::newRow("typed picture without a parent link: nothing")
            << "<p><img data-original-content-type=\"image/png\" "
               "src=\"/user_uploads/thumbnail/2/ab/x.png/840x560.webp\"></p>"
            << "" << QStringList() << QStringList();
        // The link around the preview has to be a web address once resolved. The thumbnail is not
        // used in its place.
        QTest::newRow("typed picture whose link is javascript: nothing")
            << "<p><a href=\"javascript:alert(1)\" title=\"x\"><img "
               "data-original-content-type=\"image/webp\" src=\"/a/840x560.webp\"></a></p>"
            << "" << QStringList() << QStringList();
        // Without the content type mark the picture is drawn from its own src, here the server's
        // thumbnail address, and the link stays a link. The address names no size such as 840x560,
        // so both sides are 0.
        QTest::newRow("other picture: its own address, made absolute")
            << "<div class=\"message_inline_image\"><a href=\"https://e.example/a.png\"><img "
               "src=\"/thumbnail?url=https%3A%2F%2Fe.example%2Fa.png&amp;size=thumbnail\"></a>"
               "</div>"
            << "image(https://chat.example.com/thumbnail?url=https%3A%2F%2Fe.example%2Fa.png"
               "&size=thumbnail, link=https://e.example/a.png, 0x0)"
            << QStringList() << QStringList();
        QTest::newRow("picture of another scheme: nothing")
            << "<p><img src=\"data:image/png;base64,AAAA\"></p>"
            << "" << QStringList() << QStringList();
        // Picture and link may lie on different hosts. Each keeps its own address.
        QTest::newRow("video preview: its picture and link")
            << "<div class=\"youtube-video message_inline_image\"><a data-id=\"v1\" "
               "href=\"https://www.youtube.com/watch?v=v1\"><img "
               "src=\"https://i.ytimg.com/vi/v1/default.jpg\"></a></div>"
            << "image(https://i.ytimg.com/vi/v1/default.jpg, "
               "link=https://www.youtube.com/watch?v=v1, 0x0)"
            << QStringList() << QStringList();
        // The picture address stands in the style attribute within url("…"), its quotes written as
        // &quot;, so it has to be decoded before it is cut out. Title and description become one
        // text block with a line each.
        QTest::newRow("link preview: picture, then title and description")
            << "<div class=\"message_embed\"><a class=\"message_embed_image\" "
               "href=\"https://e.example/post\" style=\"background-image: "
               "url(&quot;https://e.example/p.jpg&quot;)\"></a><div class=\"data-container\">"
               "<div class=\"message_embed_title\"><a href=\"https://e.example/post\" "
               "title=\"Post\">Post</a></div><div class=\"message_embed_description\">About "
               "it</div></div></div>"
            << "image(https://e.example/p.jpg, link=https://e.example/post, 0x0) "
               "text(Post\nAbout it)"
            << QStringList{"<b><a href=\"https://e.example/post\""} << QStringList();
        // Pictures that may not be fetched unasked stay links.
        QTest::newRow("plain http picture: a link")
            << "<div class=\"message_inline_image\"><a href=\"http://e.example/a.png\"><img "
               "src=\"http://e.example/a.png\"></a></div>"
            << "text(http://e.example/a.png)" << QStringList{"<a href=\"http://e.example/a.png\""}
            << QStringList{"<img"};
        // No link surrounds the picture, so its address serves both as the text and as the target
        // of the new link.
        QTest::newRow("picture on a private address, no link around: a link of its own")
            << "<p><img src=\"https://192.168.1.1/cam.jpg\"></p>"
            << "text(https://192.168.1.1/cam.jpg)"
            << QStringList{"<a href=\"https://192.168.1.1/cam.jpg\""} << QStringList{"<img"};
        QTest::newRow("picture on loopback: a link")
            << "<p><img src=\"https://127.0.0.1:8443/a.png\"></p>"
            << "text(https://127.0.0.1:8443/a.png)" << QStringList{"<a href="}
            << QStringList{"<img"};
        // The src lies on the own server, but the picture fetched would be the full upload named
        // by the link, on 10.0.0.2. That address is the one to be judged.
        QTest::newRow("upload preview on a private network: a link")
            << "<div class=\"message_inline_image\"><a href=\"http://10.0.0.2/user_uploads/x.png\" "
               "title=\"x.png\"><img data-original-content-type=\"image/png\" "
               "src=\"/user_uploads/thumbnail/2/ab/x.png/840x560.webp\"></a></div>"
            << "text(http://10.0.0.2/user_uploads/x.png)"
            << QStringList{"<a href=\"http://10.0.0.2/user_uploads/x.png\""} << QStringList{"<img"};
        // Here the picture is dropped without a link in its place; the title already links to the
        // same page.
        QTest::newRow("link preview picture over plain http: left out")
            << "<div class=\"message_embed\"><a class=\"message_embed_image\" "
               "href=\"https://e.example/post\" style=\"background-image: "
               "url(&quot;http://e.example/p.jpg&quot;)\"></a><div class=\"data-container\">"
               "<div class=\"message_embed_title\"><a href=\"https://e.example/post\" "
               "title=\"Post\">Post</a></div></div></div>"
            << "text(Post)" << QStringList() << QStringList{"p.jpg"};
        // A host name without a dot belongs to the local network, so the picture is not fetched.
        // The alt text takes its place.
        QTest::newRow("image emoji on a local name: its name")
            << "<p><img alt=\":octo:\" class=\"emoji\" src=\"https://intranet/octo.png\"></p>"
            << "text(:octo:)" << QStringList() << QStringList{"<img"};
        // A picture is a block of its own, so it ends the text block after item two, and the rest
        // of the list goes on in a new one.
        QTest::newRow("picture in a list item: right after its item")
            << "<ul>\n<li>one</li>\n<li>two <a href=\"https://e.example/a.png\">a</a><div "
               "class=\"message_inline_image\"><a href=\"https://e.example/a.png\"><img "
               "src=\"https://e.example/a.png\"></a></div></li>\n<li>three</li>\n</ul>"
            << "text(one\ntwo a) image(https://e.example/a.png, link=https://e.example/a.png, "
               "0x0) text(three)"
            << QStringList() << QStringList();

        // Upload links.
        QTest::newRow("upload link: a file chip")
            << "<p><a href=\"/user_uploads/2/ab/x.pdf\">x.pdf</a></p>"
            << "file(/user_uploads/2/ab/x.pdf|x.pdf)" << QStringList() << QStringList();
        // A chip needs a label that can be read and tapped, so an empty link gets the word "File".
        QTest::newRow("upload link without content: File")
            << "<p><a href=\"/user_uploads/2/ab/x.pdf\"></a></p>"
            << "file(/user_uploads/2/ab/x.pdf|File)" << QStringList() << QStringList();
        // The same link with a title attribute is not turned into a chip; it stays in the text.
        QTest::newRow("upload link with a title: an ordinary link")
            << "<p><a href=\"/user_uploads/2/ab/x.pdf\" title=\"x.pdf\">x.pdf</a></p>"
            << "text(x.pdf)" << QStringList{"<a href=\"/user_uploads/2/ab/x.pdf\""}
            << QStringList();
        // Chips cannot sit inside a line of text, so the file moves behind its paragraph. The gap
        // it leaves closes to one blank: "see here".
        QTest::newRow("file inside a sentence: after its paragraph")
            << "<p>see <a href=\"/user_uploads/2/ab/x.pdf\">x.pdf</a> here</p>\n<p>after</p>"
            << "text(see here) file(/user_uploads/2/ab/x.pdf|x.pdf) text(after)" << QStringList()
            << QStringList();
        // The extension is compared without regard to case, but the address keeps its spelling, as
        // paths can be case-sensitive on the server.
        QTest::newRow("video upload, extension in any case")
            << "<p><a href=\"/user_uploads/2/ab/clip.MOV\">clip.MOV</a></p>"
            << "video(/user_uploads/2/ab/clip.MOV)" << QStringList() << QStringList();
        // The server sends the link and the player for one upload. Both lead to the same path, and
        // the second must not add another block.
        QTest::newRow("video link and its inline player: one video")
            << "<p><a href=\"/user_uploads/2/ab/clip.mp4\">clip.mp4</a></p>\n<div "
               "class=\"message_inline_image message_inline_video\"><a "
               "href=\"/user_uploads/2/ab/clip.mp4\" title=\"clip.mp4\"><video "
               "preload=\"metadata\" src=\"/user_uploads/2/ab/clip.mp4\"></video></a></div>"
            << "video(/user_uploads/2/ab/clip.mp4)" << QStringList() << QStringList();
        QTest::newRow("two videos")
            << "<p><a href=\"/user_uploads/2/ab/a.webm\">a</a> <a "
               "href=\"/user_uploads/2/ab/b.mkv\">b</a></p>"
            << "video(/user_uploads/2/ab/a.webm) video(/user_uploads/2/ab/b.mkv)" << QStringList()
            << QStringList();
        // Only the organization's own uploads become media; its absolute links by their path,
        // which is what a download asks the server for.
        QTest::newRow("own upload, absolute: a file chip of its path")
            << "<p><a href=\"https://chat.example.com/user_uploads/2/ab/x.pdf?dl=1\">x.pdf</a></p>"
            << "file(/user_uploads/2/ab/x.pdf|x.pdf)" << QStringList() << QStringList();
        // Port 443 is the default of https, so this is the own origin. Host and port are dropped
        // from the result, as with the file above.
        QTest::newRow("own video, absolute: its path")
            << "<p><a href=\"https://chat.example.com:443/user_uploads/2/ab/clip.mp4\">c</a></p>"
            << "video(/user_uploads/2/ab/clip.mp4)" << QStringList() << QStringList();
        // The path looks like that of an upload, but the host is not the own one. A video block
        // would offer to download it from the organization's server, so it stays a link.
        QTest::newRow("foreign upload video: a link")
            << "<p><a href=\"http://any-host/user_uploads/a.mp4\">clip</a></p>"
            << "text(clip)" << QStringList{"<a href=\"http://any-host/user_uploads/a.mp4\""}
            << QStringList();
        QTest::newRow("foreign upload file over https: a link")
            << "<p><a href=\"https://other.test/user_uploads/2/ab/x.pdf\">x.pdf</a></p>"
            << "text(x.pdf)" << QStringList{"<a href=\"https://other.test/user_uploads/"}
            << QStringList();
        // The uploads folder has to be looked for in the link's address, not in the markup of the
        // whole element.
        QTest::newRow("uploads named only in another attribute: a link")
            << "<p><a href=\"https://evil.test/a.mp4\" data-x=\"/user_uploads/\">clip</a></p>"
            << "text(clip)" << QStringList{"<a href=\"https://evil.test/a.mp4\""} << QStringList();
        // Starts with a slash like an own path, but two slashes name a host. The markup keeps the
        // address as it was written.
        QTest::newRow("scheme-relative foreign upload: a link")
            << "<p><a href=\"//evil.test/user_uploads/a.mp4\">clip</a></p>"
            << "text(clip)" << QStringList{"<a href=\"//evil.test/user_uploads/a.mp4\""}
            << QStringList();
        QTest::newRow("own host on another port: a link")
            << "<p><a href=\"https://chat.example.com:8443/user_uploads/a.mp4\">clip</a></p>"
            << "text(clip)" << QStringList() << QStringList();
        QTest::newRow("file upload: a link")
            << "<p><a href=\"file:///user_uploads/2/ab/x.pdf\">x.pdf</a></p>"
            << "text(x.pdf)" << QStringList{"<a href=\"file:///user_uploads/2/ab/x.pdf\""}
            << QStringList();
        // The host is the own one, but the scheme differs from the base, so the path must not be
        // taken for an upload.
        QTest::newRow("smb upload video: a link")
            << "<p><a href=\"smb://chat.example.com/user_uploads/2/ab/clip.mp4\">clip</a></p>"
            << "text(clip)" << QStringList{"<a href=\"smb://"} << QStringList();
        // There is no link around the element, so its address becomes a link that can still be
        // opened by a tap.
        QTest::newRow("foreign video element: its address as a link")
            << "<div class=\"message_inline_image message_inline_video\"><video "
               "src=\"http://any-host/user_uploads/a.mp4\"></video></div>"
            << "text(http://any-host/user_uploads/a.mp4)"
            << QStringList{"<a href=\"http://any-host/user_uploads/a.mp4\""} << QStringList();
        QTest::newRow("own video element, absolute: its path")
            << "<div class=\"message_inline_image message_inline_video\"><video "
               "src=\"https://chat.example.com/user_uploads/2/ab/v.webm\"></video></div>"
            << "video(/user_uploads/2/ab/v.webm)" << QStringList() << QStringList();
        // An smb address is neither played nor offered as a link, which leaves no block at all. A
        // typed smb link, as in the row before last, stays in the text.
        QTest::newRow("smb video element: nothing to fetch")
            << "<div class=\"message_inline_image message_inline_video\"><video "
               "src=\"smb://nas/user_uploads/a.mp4\"></video></div>"
            << "" << QStringList() << QStringList();

        // Emoji.
        QTest::newRow("emoji: its characters")
            << "<p><span aria-label=\"thumbs up\" class=\"emoji emoji-1f44d\" role=\"img\" "
               "title=\"thumbs up\">:thumbs_up:</span></p>"
            << QString::fromUtf8("text(\U0001F44D)") << QStringList() << QStringList();
        // The class holds the code points in hexadecimal, joined by hyphens. 1f468, 200d and 1f4bb
        // give three characters, which the joiner in the middle makes one picture.
        QTest::newRow("emoji sequence")
            << "<p><span class=\"emoji emoji-1f468-200d-1f4bb\" title=\"technologist\">"
               ":technologist:</span></p>"
            << QString::fromUtf8("text(\U0001F468\u200D\U0001F4BB)") << QStringList()
            << QStringList();
        // The size is fixed in the span, so the larger type of the heading does not carry over to
        // the emoji.
        QTest::newRow("emoji: drawn as the 14-pixel emoji view, whatever the text's size")
            << "<h1>Big <span class=\"emoji emoji-1f604\" title=\"smile\">:smile:</span></h1>"
            << QString::fromUtf8("text(Big \U0001F604)")
            << QStringList{QString::fromUtf8("<span style=\"font-family:'Noto Color "
                                             "Emoji';font-size:12px\">\U0001F604</span>")}
            << QStringList();
        // "party" is not a hexadecimal number, so the title is used: blanks become underscores and
        // colons go round it, "party parrot" to ":party_parrot:".
        QTest::newRow("emoji whose code is no code: its name")
            << "<p><span class=\"emoji emoji-party\" title=\"party parrot\">x</span></p>"
            << "text(:party_parrot:)" << QStringList() << QStringList();
        // The markup holds the picture at 20 by 20, the plain text its name. The read-back check
        // passes over this block because of the picture.
        QTest::newRow("image emoji: its picture through the media provider")
            << "<p><img alt=\":octo:\" class=\"emoji\" src=\"/user_avatars/2/emoji/images/7.png\" "
               "title=\"octo\"></p>"
            << "text(:octo:)"
            << QStringList{"<img src=\"image://media/20x20/", "width=\"20\" height=\"20\">"}
            << QStringList();
        // Neither address nor alt can be used, so the name comes from the title, in the same form
        // as for an emoji without a code.
        QTest::newRow("image emoji without a usable address: its name")
            << "<p><img class=\"emoji\" src=\"javascript:x\" title=\"octo cat\"></p>"
            << "text(:octo_cat:)" << QStringList() << QStringList{"<img"};

        // Mentions.
        QTest::newRow("mention of user 12: a link to the user")
            << "<p><span class=\"user-mention\" data-user-id=\"12\">@Ann Lee</span> hi</p>"
            << "text(@Ann Lee hi)"
            << QStringList{"<a href=\"corvalund-mention:12\"", "font-weight:600"} << QStringList();
        // Both chips carry the same name. The one without a user becomes an anchor with a name but
        // no href, so it can be found but not followed.
        QTest::newRow("mention chips carry the name their outline is found by")
            << "<p><span class=\"user-mention\" data-user-id=\"12\">@Ann</span> and <span "
               "class=\"user-mention\" data-user-id=\"*\">@all</span></p>"
            << "text(@Ann and @all)"
            << QStringList{"<a href=\"corvalund-mention:12\" name=\"corvalund-chip\"",
                           "<a name=\"corvalund-chip\" style="}
            << QStringList();
        QTest::newRow("mention with id *: no link")
            << "<p><span class=\"user-mention\" data-user-id=\"*\">@all</span></p>"
            << "text(@all)" << QStringList{"font-weight:600"} << QStringList{"corvalund-mention"};
        // The id is a whole number here, but the wildcard class takes precedence: the mention
        // means a channel and not user 12.
        QTest::newRow("wildcard mention: no link")
            << "<p><span class=\"user-mention channel-wildcard-mention\" "
               "data-user-id=\"12\">@channel</span></p>"
            << "text(@channel)" << QStringList() << QStringList{"corvalund-mention"};
        QTest::newRow("mention without an id: no link")
            << "<p><span class=\"user-mention\">@Ann</span></p>"
            << "text(@Ann)" << QStringList() << QStringList{"corvalund-mention"};
        // The id has to be a number as a whole. Reading just its leading digits would link to user
        // 12.
        QTest::newRow("mention with an id that is no whole number: no link")
            << "<p><span class=\"user-mention\" data-user-id=\"12a\">@Ann</span></p>"
            << "text(@Ann)" << QStringList() << QStringList{"corvalund-mention"};
        // The chip stays although it has no text, so a text block with an empty plain text is
        // right here.
        QTest::newRow("mention without content: an empty chip")
            << "<p><span class=\"user-mention\" data-user-id=\"12\"></span></p>"
            << "text()" << QStringList{"corvalund-mention:12"} << QStringList();
        // The label is the text of the first child, "Ann". The bold part that follows is dropped,
        // tag and text.
        QTest::newRow("mention: the first child's text")
            << "<p><span class=\"user-mention silent\" data-user-id=\"5\">Ann<b>x</b></span></p>"
            << "text(Ann)" << QStringList{"corvalund-mention:5"} << QStringList{"<b>"};
        // A group has no user page to lead to, so the chip gets its look but no link.
        QTest::newRow("group mention: a chip without link")
            << "<p><span class=\"user-group-mention\" data-user-group-id=\"3\">@design</span></p>"
            << "text(@design)" << QStringList{"font-weight:600"}
            << QStringList{"corvalund-mention"};

        // Spoilers.
        QTest::newRow("spoiler: header and content")
            << "<div class=\"spoiler-block\"><div class=\"spoiler-header\">\n<p>header</p>\n"
               "</div><div class=\"spoiler-content\" aria-hidden=\"true\">\n<p>It was <a "
               "href=\"https://e.example/\">him</a></p>\n<div class=\"message_inline_image\"><a "
               "href=\"https://e.example/a.png\"><img src=\"https://e.example/a.png\"></a></div>"
               "</div></div>\n<p>outside</p>"
            << "spoiler(header)[text(It was him) image(https://e.example/a.png, "
               "link=https://e.example/a.png, 0x0)] text(outside)"
            << QStringList() << QStringList();
        // The header is shown on one line, so line breaks, paragraph ends and runs of blanks each
        // become a single blank: "Big reveal", the emoji, "ahead".
        QTest::newRow("spoiler header over several lines: one line")
            << "<div class=\"spoiler-block\"><div class=\"spoiler-header\">\n<p>Big<br>\nreveal "
               "<span class=\"emoji emoji-1f642\" title=\"smile\">:smile:</span></p>\n<p>ahead</p>"
               "</div><div class=\"spoiler-content\" aria-hidden=\"true\">\n<p>c</p>\n</div></div>"
            << QString::fromUtf8("spoiler(Big reveal \U0001F642 ahead)[text(c)]") << QStringList()
            << QStringList();
        // An empty header still gives a spoiler; its content must not end up in the open text.
        QTest::newRow("spoiler with an empty header")
            << "<div class=\"spoiler-block\"><div class=\"spoiler-header\">\n</div><div "
               "class=\"spoiler-content\" aria-hidden=\"true\">\n<p>content</p>\n</div></div>"
            << "spoiler()[text(content)]" << QStringList() << QStringList();

        // Quotes and code.
        QTest::newRow("pre with a quote code: a quote that keeps its lines")
            << "<pre><code class=\"language-quote\">line one\n  line two\n</code></pre>"
            << "quote[text(line one\n  line two)]" << QStringList{"white-space:pre-wrap"}
            << QStringList();
        // Without the class language-quote the same pair of elements is code, with an empty
        // language. The line break before the closing tag is dropped.
        QTest::newRow("pre with a plain code: code")
            << "<pre><code>x = 1\n</code></pre>"
            << "code[](x = 1)" << QStringList() << QStringList();
        // The language is taken from data-code-language as written. The plain text joins the
        // coloured pieces and decodes "&lt;no&gt;".
        QTest::newRow("highlighted code: its language, colours from the palette")
            << "<div class=\"codehilite\" data-code-language=\"Python\"><pre><span></span><code>"
               "<span class=\"k\">def</span> <span class=\"nf\">f</span><span class=\"p\">():"
               "</span> <span class=\"c1\"># &lt;no&gt;</span>\n</code></pre></div>"
            << "code[Python](def f(): # <no>)" << QStringList() << QStringList();
        QTest::newRow("nested quotes")
            << "<p>Hamlet said:</p>\n<blockquote>\n<p>To be</p>\n<blockquote>\n<p>or not</p>\n"
               "</blockquote>\n</blockquote>"
            << "text(Hamlet said:) quote[text(To be) quote[text(or not)]]" << QStringList()
            << QStringList();
        QTest::newRow("element of class quote")
            << "<div class=\"quote\"><p>q</p></div>"
            << "quote[text(q)]" << QStringList() << QStringList();

        // Flow content.
        QTest::newRow("ordered list from 3, nested")
            << "<ol start=\"3\">\n<li>A<ol>\n<li>B</li>\n</ol>\n</li>\n<li>C</li>\n</ol>"
            << "text(3. A\n1. B\n4. C)" << QStringList{"3.\u00A0A", "margin-left:44px"}
            << QStringList{"<ol", "<li"};
        // Alignment arrives in two spellings, as a style and as an attribute, and both leave as an
        // align attribute. In the plain text a tab separates cells and a line break separates
        // rows.
        QTest::newRow("table with alignment")
            << "<table>\n<thead>\n<tr>\n<th style=\"text-align: center;\">H</th>\n<th "
               "align=\"right\">I</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td>a</td>\n<td>b</td>\n"
               "</tr>\n</tbody>\n</table>"
            << "text(H\tI\na\tb)" << QStringList{"<th align=\"center\">", "<th align=\"right\">"}
            << QStringList();
        // The server sends each formula twice, as MathML with its TeX source and as drawn HTML.
        // Just the source is used; with both, the formula would appear double, which the ban on ⊕
        // checks.
        QTest::newRow("formula: its TeX source in monospace")
            << "<p><span class=\"katex\"><span class=\"katex-mathml\"><math><semantics><mrow>"
               "<mn>1</mn></mrow><annotation encoding=\"application/x-tex\">1 \\oplus 0"
               "</annotation></semantics></math></span><span class=\"katex-html\" "
               "aria-hidden=\"true\"><span class=\"base\">1⊕0</span></span></span></p>"
            << "text(1 \\oplus 0)" << QStringList{"<code>1 \\oplus 0</code>"} << QStringList{"⊕"};
        QTest::newRow("heading, rule, emphasis, strike, inline code")
            << "<h1>Title</h1>\n<hr>\n<p><em>a</em> <strong>b</strong> <del>c</del> "
               "<code>d</code></p>"
            << "text(Title\na b c d)"
            << QStringList{"font-size:x-large", "<hr>",     "<i>a</i>",
                           "<b>b</b>",          "<s>c</s>", "<code style="}
            << QStringList();
        // The text is kept though no rule knows the tag. rules() finds this row by the beginning
        // of its name, so renaming it makes the check for unhandled elements fail.
        QTest::newRow("unknown element: its children's text")
            << "<p><marquee>moving</marquee></p>"
            << "text(moving)" << QStringList() << QStringList();
    }

    void rules() {
        QFETCH(QString, html);
        QFETCH(QString, blocks);
        QFETCH(QStringList, htmlHas);
        QFETCH(QStringList, htmlLacks);
        const RenderedMessage rendered = render(html);
        QCOMPARE(describe(rendered.blocks), blocks);
        const QString markup = textHtml(rendered.blocks);
        for (const QString& part : htmlHas) QVERIFY2(markup.contains(part), qPrintable(markup));
        for (const QString& part : htmlLacks) QVERIFY2(!markup.contains(part), qPrintable(markup));
        // Outside the one row made for it, a tag reported as unhandled is a failure, so a rule
        // that gets lost shows up even when the text still comes out right.
        if (!QByteArray(QTest::currentDataTag()).startsWith("unknown element"))
            QCOMPARE(rendered.unhandledElements, QStringList());
        checkTextBlocksReadBack(rendered.blocks, QString::fromLatin1(QTest::currentDataTag()));
    }

    // The organization's own origin is drawn from whatever it is (plain http on loopback for a
    // server on this machine); the same loopback on another port is somebody else.
    void picturesOfTheOwnOrigin_data() {
        // Here the base varies. Plain http on loopback is refused for foreign pictures, and the
        // rows show that the origin of the base is exempt from this, but not its neighbours.
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("blocks");
        const QString loopback = QStringLiteral("http://127.0.0.1:9000");
        // No link surrounds the picture, so the link value stays empty. Its relative address
        // becomes absolute through the base.
        QTest::newRow("own origin over loopback http: drawn")
            << loopback << "<p><img src=\"/user_uploads/1/ab/a.png\"></p>"
            << "image(http://127.0.0.1:9000/user_uploads/1/ab/a.png, link=, 0x0)";
        // The picture's address is made absolute for the fetch, while the link keeps the relative
        // form of the message.
        QTest::newRow("upload preview on the own origin: drawn")
            << loopback
            << "<div class=\"message_inline_image\"><a href=\"/user_uploads/2/ab/x.png\" "
               "title=\"x.png\"><img data-original-content-type=\"image/png\" "
               "src=\"/user_uploads/thumbnail/2/ab/x.png/840x560.webp\"></a></div>"
            << "image(http://127.0.0.1:9000/user_uploads/2/ab/x.png, "
               "link=/user_uploads/2/ab/x.png, 840x560)";
        QTest::newRow("loopback on another port: a link")
            << loopback << "<p><img src=\"http://127.0.0.1:9001/user_uploads/1/ab/a.png\"></p>"
            << "text(http://127.0.0.1:9001/user_uploads/1/ab/a.png)";
        // The relative src would resolve to the own origin. What counts is the full upload in the
        // link, and that lies on port 9001.
        QTest::newRow("upload preview on another loopback port: a link")
            << loopback
            << "<div class=\"message_inline_image\"><a "
               "href=\"http://localhost:9001/user_uploads/2/ab/x.png\" title=\"x.png\"><img "
               "data-original-content-type=\"image/png\" src=\"/a/840x560.webp\"></a></div>"
            << "text(http://localhost:9001/user_uploads/2/ab/x.png)";
    }

    void picturesOfTheOwnOrigin() {
        QFETCH(QString, base);
        QFETCH(QString, html);
        QFETCH(QString, blocks);
        QCOMPARE(describe(render(html, base).blocks), blocks);
    }

    void unknownElementsAreListed() {
        const RenderedMessage rendered = render(
            "<p><marquee>a</marquee><span class=\"glow\">b</span></p><div "
            "class=\"message_inline_ref\">c</div>");
        // The list keeps the order of appearance. A tag without a rule is listed by its name, and
        // one whose class is the unknown part as tag and class, such as "span.glow".
        QCOMPARE(rendered.unhandledElements,
                 (QStringList{"marquee", "span.glow", "div.message_inline_ref"}));
        // The content of unknown elements is still shown. An unknown span stays within the line,
        // while the div begins a new one.
        QCOMPARE(rendered.plainText, QStringLiteral("ab\nc"));
    }

    // A body nested far deeper than anyone writes renders within a small stack, as its text
    // with the notice that it is not shown in full.
    void deepNesting() {
        QString html;
        // 600 rounds of three tags, none of them closed, make 1800 levels, far above the 100 that
        // budgetScan shows to fit. The body is therefore not rendered as a tree, and no quote
        // appears in the result.
        for (int i = 0; i < 600; ++i) html += "<blockquote><div><span>";
        html += "deep";
        const RenderedMessage rendered = renderOnSmallStack(html);
        QCOMPARE(describe(rendered.blocks), "text(deep) notice");
        QCOMPARE(rendered.plainText, "deep");
    }

    // Bodies sent to crash or exhaust a client: each renders on a small stack, lays out no more
    // than the budget's characters, rows and cells, and ends with the notice that it is not
    // shown in full.
    void hostileBodies_data() {
        QTest::addColumn<QString>("html");
        // The :: reaches the function from hostile_bodies.h; without it the name would mean the
        // slot below, which returns nothing.
        for (const HostileBody& body : ::hostileBodies()) QTest::newRow(body.name) << body.html;
    }

    void hostileBodies() {
        QFETCH(QString, html);
        const RenderedMessage rendered = renderOnSmallStack(html);
        // Has to come first, as last() must not be called on an empty list.
        QVERIFY(!rendered.blocks.isEmpty());
        QCOMPARE(rendered.blocks.last().toMap().value("kind").toString(), "notice");
        const QString markup = textHtml(rendered.blocks);
        // Allows up to 100 characters above the budget; the size is counted in UTF-16 units.
        QVERIFY2(rendered.plainText.size() <= HtmlBudget::kMaxCharacters + 100,
                 qPrintable(QString::number(rendered.plainText.size())));
        // Limits the markup separately, because tags and escapes can make it many times longer
        // than the text it shows.
        QVERIFY2(markup.size() <= 1024 * 1024, qPrintable(QString::number(markup.size())));
        QVERIFY(markup.count("<tr>") <= HtmlBudget::kMaxTableRows);
        // Searched without the closing bracket, since cells may carry an align attribute. "<th"
        // also matches "<thead", which can only raise the count, so the limit still holds.
        QVERIFY(markup.count("<td") + markup.count("<th") <= HtmlBudget::kMaxTableCellsInAll);
        // Nested blocks are drawn inside one another, so their depth has to be bounded as well as
        // that of the elements.
        QVERIFY(blockDepth(rendered.blocks) <= HtmlBudget::kMaxDepth);
        checkTextBlocksReadBack(rendered.blocks, QTest::currentDataTag());
    }

    // What is cut at the budget keeps what came before it, whole and in order.
    void budgetKeepsTheStart_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("start");  // the plain text begins with it
        // Tells the two ways of cutting apart. With false the scan refuses the body and its text
        // is extracted without a tree; with true it is parsed, and the cut happens while
        // rendering.
        QTest::addColumn<bool>("parsed");    // within the size and depth budget
        // 120000 times five characters are 600000, too many to parse. The extracted text still
        // decodes "&amp;" and puts paragraphs on lines of their own.
        QTest::newRow("over the size: text of the markup")
            << "<p>Hello &amp; <b>bye</b></p><p>" + repeated("word ", 120000) + "</p>"
            << "Hello & bye\nword word" << false;
        QTest::newRow("over the depth: text of the markup")
            << "<p>Top</p>" + repeated("<div>", 500) + "deep"
            << "Top\ndeep" << false;
        // About 60000 characters fit the size for parsing but not the budget for text, so the
        // notice follows the part that is shown.
        QTest::newRow("long text: its start") << "<p>Start " + repeated("x ", 30000) + "</p>"
                                              << "Start x x" << true;
        // The cut falls among 4000 coloured pieces. Spans that are open at that point have to be
        // closed, which the count at the end of the test checks.
        QTest::newRow("long code: its start, spans closed")
            << "<div class=\"codehilite\"><pre><code><span class=\"k\">int</span> " +
                   repeated("<span class=\"n\">abc</span>\n", 4000) + "</code></pre></div>"
            << "int abc\nabc" << true;
        // The cut falls between rows here. The expected start has whole rows, each with both of
        // its cells.
        QTest::newRow("long table: its first rows")
            << "<table><tbody>" + repeated("<tr><td>a</td><td>b</td></tr>", 300) +
                   "</tbody></table><p>after</p>"
            << "a\tb\na\tb" << true;
    }

    void budgetKeepsTheStart() {
        QFETCH(QString, html);
        QFETCH(QString, start);
        QFETCH(bool, parsed);
        // Checked before rendering, to make sure that the row really takes the way it is meant to
        // test.
        QCOMPARE(HtmlBudget::fits(html.toUtf8()), parsed);
        const RenderedMessage rendered = render(html);
        QVERIFY2(rendered.plainText.startsWith(start), qPrintable(rendered.plainText.left(80)));
        QCOMPARE(rendered.blocks.last().toMap().value("kind").toString(), "notice");
        checkTextBlocksReadBack(rendered.blocks, QTest::currentDataTag());
        const QString markup = textHtml(rendered.blocks);
        // Qt's rich text would silently repair a span left open, so the tags are counted instead.
        QCOMPARE(markup.count("<span"), markup.count("</span>"));
    }

    // The scan before parsing counts nesting as the parser will build it, never less: markup
    // that looks closed but is not, in the parser's eyes, counts as open.
    void budgetScan_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("fits");
        // The limit lies between this row and the next: 100 open elements fit, 101 do not.
        QTest::newRow("100 nested") << repeated("<div>", 100) << true;
        QTest::newRow("101 nested") << repeated("<div>", 101) << false;
        // Depth counts, not number: each paragraph is closed before the next begins, so 10000 of
        // them never nest.
        QTest::newRow("closed siblings") << repeated("<p>x</p>", 10000) << true;
        // br, img and hr have no content and no end tag. Counted as open, they would pass the
        // limit after a few dozen rounds.
        QTest::newRow("void elements") << repeated("<br><img src=x><hr>", 5000) << true;
        // Within SVG "/>" does close an element. In HTML, as the next row shows, the slash is
        // ignored and "<div/>" opens a div like any other.
        QTest::newRow("self-closed in SVG") << repeated("<svg><path d=\"M0\"/></svg>", 500) << true;
        QTest::newRow("self-closed in HTML opens") << repeated("<div/>", 101) << false;
        // While the div is open, the parser ignores the end tag of the span around it. Each round
        // leaves two elements open, so 60 rounds make 120 levels.
        QTest::newRow("stray end tag closes nothing")
            << repeated("<span><div></span>", 60) << false;
        // The parser reads "</br>" as a line break, so it closes no div.
        QTest::newRow("end of a void element") << repeated("<div></br>", 101) << false;
        // "</" followed by a blank starts a bogus comment and not an end tag, so the 101 divs stay
        // open.
        QTest::newRow("bogus end tag") << repeated("<div></ >", 101) << false;
        // With no name before the equals sign, the quote is part of an attribute name and opens no
        // value. The a element therefore ends at the bracket of the first "<div>", and with the
        // 100 divs after it the depth is 101.
        QTest::newRow("quote that opens no value") << "<a =\"" + repeated("<div>", 101) << false;
        // Within a quoted value "<div>" is just text. The 200 tags do not count, so the depth is
        // 1.
        QTest::newRow("quoted value hides tags")
            << "<a title=\"" + repeated("<div>", 200) + "\">x</a>" << true;
        QTest::newRow("comment hides tags") << "<!--" + repeated("<div>", 200) + "-->" << true;
        // "<!-->" is already a complete comment, so the 101 tags after it are real ones.
        QTest::newRow("empty comment hides nothing")
            << "<!-->" + repeated("<div>", 101) + "-->" << false;
        // The parser also ends a comment at "--!>". A scan that waits for "-->" would take the
        // tags in between for hidden.
        QTest::newRow("comment closed by --!>")
            << "<!-- a --!>" + repeated("<div>", 101) + "-->" << false;
        // "<p>" and "</p>" take 7 bytes, so kMaxBytes - 6 letters make one byte too many. With
        // kMaxBytes - 7 in the next row the body has exactly the allowed size.
        QTest::newRow("one byte over the size")
            << "<p>" + QString(HtmlBudget::kMaxBytes - 6, QLatin1Char('a')) + "</p>" << false;
        QTest::newRow("at the size")
            << "<p>" + QString(HtmlBudget::kMaxBytes - 7, QLatin1Char('a')) + "</p>" << true;
    }

    void budgetScan() {
        QFETCH(QString, html);
        QFETCH(bool, fits);
        // The scan works on UTF-8, so the size limit counts bytes and not characters.
        QCOMPARE(HtmlBudget::fits(html.toUtf8()), fits);
    }

    // The text of a body too large to parse.
    void boundedText_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("text");
        // Runs of blanks become one, and block ends and br become a single line break, however
        // many blank lines lie between them.
        QTest::newRow("blocks and breaks")
            << "<p>a  b</p>\n\n<p>c<br>d</p><ul><li>e</li><li>f</li></ul>" << 100
            << "a b\nc\nd\ne\nf";
        // References are decoded once: "&amp;amp;" gives "&amp;" and not "&". Decimal 9731 is
        // U+2603. An unknown name and a lone ampersand stay as written.
        QTest::newRow("references") << "<p>&lt;b&gt; &amp;amp; &#x1F600; &#9731; &bogus; &</p>"
                                    << 100 << QString::fromUtf8("<b> &amp; 😀 ☃ &bogus; &");
        // The "<" in the script is no tag. Script and style have to be skipped up to their own end
        // tags, or the text "t" after them would be lost.
        QTest::newRow("no script, no comment")
            << "<script>x<y</script><style>p{}</style><!-- c -->t" << 100 << "t";
        // "abc abc ab" has exactly 10 characters; the cut may fall within a word.
        QTest::newRow("cut at the limit")
            << "<p>" + repeated("abc ", 1000) + "</p>" << 10 << "abc abc ab";
        // The ">" inside the quoted title must not end the tag, or part of the value would show up
        // as text.
        QTest::newRow("tags in attribute values")
            << "<a title=\"<b>x</b>\">link</a>" << 100 << "link";
    }

    void boundedText() {
        QFETCH(QString, html);
        QFETCH(int, limit);
        QFETCH(QString, text);
        QCOMPARE(HtmlBudget::boundedText(html.toUtf8(), limit), text);
    }

    void codeColours() {
        // Sets four colours that occur nowhere else, so each piece of the result shows which entry
        // of the palette it used.
        MessageHtmlPalette palette;
        palette.keyword = "#010101";
        palette.function = "#020202";
        palette.comment = "#030303";
        palette.string = "#040404";
        const RenderedMessage rendered = renderMessageHtml(
            "<div class=\"codehilite\"><pre><span></span><code><span class=\"kd\">def</span> "
            "<span class=\"nf\">f</span><span class=\"p\">(</span><span class=\"s2\">&quot;"
            "x&quot;</span><span class=\"p\">)</span> <span class=\"c1\">#c</span>\n"
            "</code></pre></div>",
            palette, kBase);
        // value(0) gives an empty value for an empty list, so a missing block fails the comparison
        // and does not crash.
        const QString html = rendered.blocks.value(0).toMap().value("html").toString();
        // The classes kd, nf, s2 and c1 take the keyword, function, string and comment colours,
        // and comments are italic as well. Class p gets no span, so the brackets stand bare.
        // Quotes from the message stay escaped.
        QCOMPARE(html, QStringLiteral("<span style=\"color:#010101\">def</span> "
                                      "<span style=\"color:#020202\">f</span>(<span "
                                      "style=\"color:#040404\">&quot;x&quot;</span>) <span "
                                      "style=\"color:#030303;font-style:italic\">#c</span>"));
    }

    void firstLink_data() {
        // The first link is collected in document order as an absolute address; an empty text
        // means that there is none.
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("firstLink");
        QTest::newRow("none") << "<p>no link</p>" << kBase << "";
        QTest::newRow("the first, absolute")
            << "<p><a href=\"https://meet.example.com/call/1\">join</a> <a "
               "href=\"https://other.example/\">x</a></p>"
            << kBase << "https://meet.example.com/call/1";
        QTest::newRow("relative, resolved") << "<p><a href=\"#narrow/channel/5\">x</a></p>" << kBase
                                            << "https://chat.example.com#narrow/channel/5";
        // The link turns into a file chip and appears in no text block, but it still counts as the
        // first link.
        QTest::newRow("an upload chip's link counts")
            << "<p><a href=\"/user_uploads/2/x.pdf\">x.pdf</a></p>" << kBase
            << "https://chat.example.com/user_uploads/2/x.pdf";
        QTest::newRow("entities decoded")
            << "<p><a href=\"https://e.example/?a=1&amp;b=2\">x</a></p>" << kBase
            << "https://e.example/?a=1&b=2";
        // Cannot be resolved without a base, and is passed on unchanged rather than dropped.
        QTest::newRow("relative without a base: as written") << "<p><a href=\"/x\">x</a></p>"
                                                             << ""
                                                             << "/x";
        // An anchor with just a name leads nowhere, so the search goes on to the next one.
        QTest::newRow("a link without href does not count")
            << "<p><a name=\"x\">x</a><a href=\"https://e.example/\">y</a></p>" << kBase
            << "https://e.example/";
    }

    void firstLink() {
        QFETCH(QString, html);
        QFETCH(QString, base);
        QFETCH(QString, firstLink);
        QCOMPARE(render(html, base).firstLink, firstLink);
    }

    void previewImageUrl_data() {
        // Accepts absolute http and https addresses on any host, and relative ones that end up in
        // the uploads folder. Anything else gives no address.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("url");  // "-" for none
        QTest::newRow("upload path joined to the base")
            << " /user_uploads/2/ab/x.png " << kBase
            << "https://chat.example.com/user_uploads/2/ab/x.png";
        // An upload path is no use for fetching without a host, so it gives nothing here.
        QTest::newRow("upload path without a base") << "/user_uploads/2/ab/x.png"
                                                    << ""
                                                    << "-";
        QTest::newRow("empty") << "  " << kBase << "-";
        QTest::newRow("absolute https")
            << "https://cdn.example/x.png" << kBase << "https://cdn.example/x.png";
        // Parsing puts the scheme into lower case, which is why the result differs from the input.
        QTest::newRow("absolute http, scheme in capitals")
            << "HTTP://cdn.example/x.png" << kBase << "http://cdn.example/x.png";
        QTest::newRow("javascript") << "javascript:alert(1)" << kBase << "-";
        QTest::newRow("ftp") << "ftp://cdn.example/user_uploads/x.png" << kBase << "-";
        // Refused even though the path looks like an upload: the two slashes name another host.
        QTest::newRow("authority without a scheme")
            << "//evil.example/user_uploads/x.png" << kBase << "-";
        QTest::newRow("relative into the uploads")
            << "user_uploads/2/x.png" << kBase << "https://chat.example.com/user_uploads/2/x.png";
        QTest::newRow("relative out of the uploads") << "../x.png" << kBase << "-";
        // Begins with the right folder but resolves to /api/v1/x. The folder has to be checked
        // after resolving, not on the text as written.
        QTest::newRow("relative climbing out of the uploads")
            << "user_uploads/../api/v1/x" << kBase << "-";
        QTest::newRow("relative with a base without a scheme") << "user_uploads/2/x.png"
                                                               << "chat.example.com"
                                                               << "-";
        QTest::newRow("not an address") << "http://[::1" << kBase << "-";
    }

    void previewImageUrl() {
        QFETCH(QString, link);
        QFETCH(QString, base);
        QFETCH(QString, url);
        // The :: picks the function under test over this slot. "-" cannot be mistaken for a
        // result, so a missing address differs from an empty one.
        QCOMPARE(::previewImageUrl(link, base).value_or("-"), url);
    }

    // Text and attribute values from the message stay text in the generated markup.
    void escaping() {
        // The values hold quotes and brackets as references, which the parser decodes. The
        // renderer therefore has to escape them again when it writes them into its own markup.
        const RenderedMessage rendered = render(
            "<p>&lt;script&gt;alert(\"x\")&lt;/script&gt; &amp; <a href=\"x&quot; "
            "onclick=&quot;y\">t&lt;i&gt;</a> <span class=\"user-mention\" "
            "data-user-id=\"3&quot;&gt;\">&lt;b&gt;Eve</span> <span class=\"user-mention\" "
            "data-user-id=\"4\">&lt;b&gt;Bob</span></p>");
        QCOMPARE(rendered.blocks.size(), 1);
        const QString html = rendered.blocks.first().toMap().value("html").toString();
        // The message holds these three tags as text only. Finding one of them unescaped would
        // mean that text had turned into markup.
        QVERIFY2(!html.contains("<script") && !html.contains("<b>") && !html.contains("<i>"),
                 qPrintable(html));
        QTextDocument document;
        document.setHtml(html);
        // Chips are padded with U+202F, a narrow no-break blank. simplified() turns each run of
        // white space into one blank on both sides, so the padding does not affect the comparison.
        QCOMPARE(document.toPlainText().simplified(),
                 QString::fromUtf8("<script>alert(\"x\")</script> & t<i> \u202F<b>Eve\u202F "
                                   "\u202F<b>Bob\u202F")
                     .simplified());
        QStringList hrefs;
        // Qt keeps links as a format of text fragments, so the document is walked by block and
        // fragment to see the targets as the reader's view would have them.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QString href = it.fragment().charFormat().anchorHref();
                // One link can spread over several fragments, so a target already listed is
                // skipped.
                if (!href.isEmpty() && !hrefs.contains(href)) hrefs << href;
            }
        }
        // The quoted href is one attribute; the id that is no number gives no link.
        QCOMPARE(hrefs, (QStringList{"x\" onclick=\"y", "corvalund-mention:4"}));
        // The plain text holds the decoded characters and leaves out the blanks that pad the chips
        // in the markup.
        QCOMPARE(rendered.plainText, "<script>alert(\"x\")</script> & t<i> <b>Eve <b>Bob");
    }

    void paletteFromTheViews() {
        MessageHtmlPalette defaults;
        // The map mixes what the views may pass: a colour name, a QColor, a text that is no colour
        // and a key without a field.
        const MessageHtmlPalette palette =
            MessageHtmlPalette::fromVariantMap({{"link", "red"},
                                                {"mentionBackground", QColor(0, 0, 255, 32)},
                                                {"codeText", "#ff0000\" onload=\"x"},
                                                {"operator", "#123456"},
                                                {"unknown", "#000000"}});
        // Names are turned into their hexadecimal form, so the markup gets one spelling whatever
        // the view passed.
        QCOMPARE(palette.link, "#ff0000");
        // With transparency the form is #AARRGGBB, alpha first: 32 is hexadecimal 20, then 00, 00
        // and ff.
        QCOMPARE(palette.mentionBackground, "#200000ff");
        // A text that is no colour leaves the default in place. These values end up in style
        // attributes, where the quote in this one would end the attribute.
        QCOMPARE(palette.codeText, defaults.codeText);
        // The key and the field differ because operator is a reserved word in C++.
        QCOMPARE(palette.operatorColor, "#123456");
        // Writing the palette out and reading it back must lose nothing, including the alpha value
        // and the renamed operator entry.
        QCOMPARE(MessageHtmlPalette::fromVariantMap(palette.toVariantMap()), palette);
    }
};

CORVALUND_TEST(MessageHtmlRendererTest)
#include "message_html_renderer_test.moc"
