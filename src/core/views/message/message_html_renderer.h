#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// The colours the generated rich text carries, as "#rrggbb" or "#aarrggbb". The views make it
// from the theme; each key of the map form is the member's name ("operator" for
// operatorColor). A missing or unreadable colour keeps its default.
struct MessageHtmlPalette {
    QString link = QStringLiteral("#1565c0");
    QString mentionText = QStringLiteral("#1565c0");
    QString mentionBackground = QStringLiteral("#241565c0");
    QString codeBackground = QStringLiteral("#14000000");
    QString codeText = QStringLiteral("#1b1b1f");
    QString muted = QStringLiteral("#74777f");
    // The server's code highlighter classes, by group.
    QString keyword = QStringLiteral("#8e24aa");
    QString name = QStringLiteral("#00796b");
    QString function = QStringLiteral("#1565c0");
    QString string = QStringLiteral("#2e7d32");
    QString number = QStringLiteral("#e65100");
    QString comment = QStringLiteral("#74777f");
    QString operatorColor = QStringLiteral("#5d4037");
    QString builtin = QStringLiteral("#0277bd");

    static MessageHtmlPalette fromVariantMap(const QVariantMap& colours);
    QVariantMap toVariantMap() const;
    bool operator==(const MessageHtmlPalette&) const = default;
};

// A message body as blocks the views draw one under another. Every block is a QVariantMap
// with "kind" and:
//   text    html, plain        a run of flow content as Qt rich text (every text escaped)
//   code    html, plain, language   highlighted span markup without <pre>
//   quote   blocks
//   spoiler header, blocks
//   image   url, link, width, height (0 when unknown)
//   video   href
//   file    href, label
//   notice  (nothing): the body was too large to show in full; it comes last
// A video or a file is always one of the organization's own uploads, its href the path on the
// server; an image is always one the program may fetch by itself (isUnaskedFetchAllowed). Links
// to anything else stay links in the text.
struct RenderedMessage {
    QVariantList blocks;
    // The text of the whole body, blocks joined by "\n": emoji as glyphs, quoted lines after
    // "> ", ordered list items after their number, a spoiler as its header and " (…)".
    QString plainText;
    // The href of the first link, resolved against the base address; "" without a link.
    QString firstLink;
    // Elements (and classes of div and span) that no rule knows; they were drawn by their
    // children's text. For tests and debugging.
    QStringList unhandledElements;

    QVariantMap toVariantMap() const;
};

// Renders a message's HTML as the server sends it. Pure and thread-safe: everything it reads
// comes in through its arguments. `baseUrl` is the organization's address. A body over the
// budget of HtmlBudget is not parsed: its text, bounded, is one text block.
RenderedMessage renderMessageHtml(const QString& html, const MessageHtmlPalette& palette,
                                  const QString& baseUrl);

// The address a preview image is drawn from, made from the link around it: an upload path is
// joined to the base address, a relative link resolved against it must stay under
// "/user_uploads/", an absolute one must be http or https; anything else gives nothing.
std::optional<QString> previewImageUrl(const QString& link, const QString& baseUrl);

// A time element's moment as shown: local time, "yyyy-MM-dd HH:mm".
QString messageTimeText(const QDateTime& moment);
