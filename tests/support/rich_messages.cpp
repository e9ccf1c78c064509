/*
 * Builds a fixed conversation in HTML together with the bytes of the uploads it links, and
 * registers those bytes on a fake chat server. The two halves meet only in their paths: bodies()
 * writes them into links and image sources, and serveRichUploads() answers GET requests for the
 * same strings. The picture is painted and the PDF spelled out in code, while the video's bytes
 * come from the caller. Nothing here depends on time or chance, so repeated calls to bodies() give
 * the same texts.
 */
#include "rich_messages.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "fake_chat_server.h"

namespace rich_messages {

// Fills the upload paths into HTML templates and returns the finished strings in a fixed order.
// Each body is complete in itself, so one can be shown without the others.
QStringList bodies() {
    const QString image = QString::fromLatin1(kImagePath);
    const QString file = QString::fromLatin1(kFilePath);
    const QString video = QString::fromLatin1(kVideoPath);
    // The same literal is registered in serveRichUploads(); change both together, or the picture's
    // src points at a path that was never registered.
    const QString thumbnail =
        QStringLiteral("/user_uploads/thumbnail/2/4e/harbour.png/840x560.webp");
    // Built once because two bodies embed it, the offsite photos and the spoiler. The link leads
    // to the full upload while src names the thumbnail. The stated original dimensions equal the
    // size harbourPng() paints, and 840x560 keeps their proportion: 1067 * 840 / 1600 is about
    // 560.
    const QString picture =
        QStringLiteral(
            "<div class=\"message_inline_image\"><a href=\"%1\" title=\"harbour.png\">"
            "<img data-original-content-type=\"image/png\" "
            "data-original-dimensions=\"1600x1067\" src=\"%2\"></a></div>")
            .arg(image, thumbnail);
    // A marker that occurs several times is filled by a single arg() call, as with the video path,
    // which goes into the text link, the preview link and the video source. The last two bodies
    // form a pair: one links a room under kMeetingAddress, the other a call on a different host,
    // which its text calls just a link.
    return {
        QStringLiteral(
            "<p>Morning! The <strong>release notes</strong> are in the "
            "<a href=\"https://docs.corvalund.test/notes\">docs</a>, and "
            "<span class=\"user-mention\" data-user-id=\"42\">@Mira Olsen</span> has the "
            "<em>final</em> say <span aria-label=\"thumbs up\" class=\"emoji emoji-1f44d\" "
            "role=\"img\" title=\"thumbs up\">:thumbs_up:</span></p>"),
        QStringLiteral("<p>Photos from the offsite:</p>") + picture,
        QStringLiteral("<p>Plan for the release, please read before Friday: <a href=\"%1\">"
                       "release-plan.pdf</a></p>")
            .arg(file),
        QStringLiteral("<p>The fix is one line:</p>\n<div class=\"codehilite\" "
                       "data-code-language=\"Python\"><pre><span></span><code><span "
                       "class=\"k\">def</span> <span class=\"nf\">retry</span><span "
                       "class=\"p\">(</span><span class=\"n\">delay</span><span "
                       "class=\"o\">=</span><span class=\"mi\">2</span><span "
                       "class=\"p\">):</span>\n    <span class=\"k\">return</span> <span "
                       "class=\"n\">delay</span> <span class=\"o\">*</span> <span "
                       "class=\"mi\">2</span>\n</code></pre></div>"),
        QStringLiteral("<blockquote>\n<p>Ship it when the tests are green.</p>\n</blockquote>\n"
                       "<p>Agreed, with one more check <code>scripts/test</code> first.</p>"),
        QStringLiteral("<p>Steps for the demo:</p>\n<ol>\n<li>Sign in</li>\n<li>Open "
                       "<strong>#general</strong></li>\n<li>Send a picture</li>\n</ol>\n<ul>\n"
                       "<li>light theme</li>\n<li>dark theme</li>\n</ul>"),
        QStringLiteral(
            "<table>\n<thead>\n<tr>\n<th>Build</th>\n<th align=\"right\">Minutes</th>\n"
            "</tr>\n</thead>\n<tbody>\n<tr>\n<td>clean</td>\n<td align=\"right\">21</td>\n"
            "</tr>\n<tr>\n<td>warm</td>\n<td align=\"right\">4</td>\n</tr>\n</tbody>\n"
            "</table>"),
        QStringLiteral("<div class=\"spoiler-block\"><div class=\"spoiler-header\">\n<p>The new "
                       "logo</p>\n</div><div class=\"spoiler-content\" aria-hidden=\"true\">\n"
                       "<p>Here it is, on the harbour picture:</p>\n") +
            picture + QStringLiteral("</div></div>"),
        QStringLiteral("<p>Recording of the stand-up: <a href=\"%1\">standup.mp4</a></p>\n"
                       "<div class=\"message_inline_image message_inline_video\"><a href=\"%1\" "
                       "title=\"standup.mp4\"><video preload=\"metadata\" src=\"%1\"></video></a>"
                       "</div>")
            .arg(video),
        QStringLiteral("<p>The area is <span class=\"katex\"><span class=\"katex-mathml\"><math "
                       "xmlns=\"http://www.w3.org/1998/Math/MathML\"><semantics><mrow><msup><mi>r"
                       "</mi><mn>2</mn></msup></mrow><annotation encoding=\"application/x-tex\">"
                       "\\pi r^2</annotation></semantics></math></span><span class=\"katex-html\" "
                       "aria-hidden=\"true\"><span class=\"base\"><span class=\"mord\">πr²</span>"
                       "</span></span></span>, due <time datetime=\"2026-12-18T15:00:00Z\">"
                       "2026-12-18T15:00:00Z</time>.</p>"),
        QStringLiteral("<p><a href=\"%1/standup-4821\">Join video call.</a></p>")
            .arg(QString::fromLatin1(kMeetingAddress)),
        QStringLiteral("<p>Calls on <a href=\"https://meet.example.org/design\">another "
                       "service</a> are just links.</p>"),
    };
}

// Paints back to front, so later shapes cover earlier ones, then encodes the result in memory.
QByteArray harbourPng() {
    QImage picture(1600, 1067, QImage::Format_RGB32);
    QPainter painter(&picture);
    // The gradient runs straight down from y 0 to y 700, the horizon, where the water's fill
    // starts. Sky and water together (700 + 367 = 1067) cover the whole image, which matters
    // because a new QImage starts with undefined pixels.
    QLinearGradient sky(0, 0, 0, 700);
    sky.setColorAt(0, QColor(0x2b, 0x3a, 0x67));
    sky.setColorAt(1, QColor(0xf2, 0x9e, 0x6d));
    painter.fillRect(0, 0, 1600, 700, sky);
    painter.fillRect(0, 700, 1600, 367, QColor(0x1d, 0x4e, 0x6b));
    painter.setBrush(QColor(0xff, 0xd1, 0x66));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(1100, 620), 90, 90);
    painter.setBrush(QColor(0x22, 0x22, 0x2a));
    // Every block stands on the horizon, since top and height change by the same amount: n = 0
    // gives 560 + 140 = 700, n = 2 gives 480 + 220 = 700. The last one ends at x 120 + 5 * 230 +
    // 150 = 1420, inside the 1600 px width.
    for (int n = 0; n < 6; ++n)
        painter.drawRect(120 + n * 230, 560 - n % 3 * 40, 150, 140 + n % 3 * 40);
    // Finishes painting before the image is read for encoding.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to take the format from, so it is named here.
    picture.save(&buffer, "PNG");
    return png;
}

QByteArray releasePlanPdf() {
    // A single page without content, 595 by 842 points, which is A4.
    return QByteArrayLiteral(
        "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
        "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
        "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>endobj\n"
        "trailer<</Root 1 0 R>>\n%%EOF\n");
}

// Call it before a client fetches the links from bodies().
void serveRichUploads(FakeChatServer& server, const QByteArray& video) {
    FakeResponse picture;
    picture.body = harbourPng();
    picture.contentType = "image/png";
    server.on("GET", QString::fromLatin1(kImagePath), picture);
    // Gets the same response as the full upload, so the bytes under this .webp path are the PNG,
    // and the content type says so.
    server.on("GET", QStringLiteral("/user_uploads/thumbnail/2/4e/harbour.png/840x560.webp"),
              picture);
    FakeResponse pdf;
    pdf.body = releasePlanPdf();
    pdf.contentType = "application/pdf";
    server.on("GET", QString::fromLatin1(kFilePath), pdf);
    // Without video bytes the path is left unregistered, though bodies() still includes the
    // message that links it.
    if (!video.isEmpty()) {
        FakeResponse clip;
        clip.body = video;
        clip.contentType = "video/mp4";
        server.serveUpload(QString::fromLatin1(kVideoPath), clip);
    }
}

}  // namespace rich_messages
