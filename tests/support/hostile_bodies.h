#pragma once

#include <QList>
#include <QString>

// Message bodies that other people can send to crash, stall or exhaust a client that shows
// them: nesting far deeper than anyone writes, megabytes of text, tables larger than a screen
// can hold, and markup the parser reads otherwise than it looks. Shared by the tests that show
// each one is shown bounded and the benchmark that measures what showing them costs.
struct HostileBody {
    const char* name;
    QString html;
    // One of the seven bodies the program was first seen to crash or stall on; the others were
    // found while mending those.
    bool firstSeen = false;
};

inline QString repeated(const QString& piece, int times) {
    QString out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

inline QList<HostileBody> hostileBodies() {
    QString table = QStringLiteral("<table><tbody>");
    for (int row = 0; row < 1000; ++row)
        table += QStringLiteral("<tr>") + repeated(QStringLiteral("<td>cell</td>"), 100) +
                 QStringLiteral("</tr>");
    table += QStringLiteral("</tbody></table>");
    QString wideTable = QStringLiteral("<table><thead><tr>") +
                        repeated(QStringLiteral("<th>head</th>"), 40) +
                        QStringLiteral("</tr></thead><tbody>");
    for (int row = 0; row < 400; ++row)
        wideTable += QStringLiteral("<tr>") + repeated(QStringLiteral("<td>c</td>"), 40) +
                     QStringLiteral("</tr>");
    wideTable += QStringLiteral("</tbody></table>");
    QString smallTable = QStringLiteral("<table><tbody>");
    for (int row = 0; row < 60; ++row)
        smallTable += QStringLiteral("<tr>") + repeated(QStringLiteral("<td>cell</td>"), 20) +
                      QStringLiteral("</tr>");
    smallTable += QStringLiteral("</tbody></table>");
    // Each bold left open is put back into every later paragraph: nodes grow with the square.
    QString reopenedFormatting;
    for (int i = 0; i < 5000; ++i)
        reopenedFormatting += QStringLiteral("<p><b id=\"%1\">x</p>").arg(i);
    return {
        {"30,000 nested span in a code block",
         "<div class=\"codehilite\"><pre><span></span><code>" +
             repeated(QStringLiteral("<span class=\"k\">x"), 30000) + "</code></pre></div>",
         true},
        {"20,000 nested data containers in an embed",
         "<div class=\"message_embed\">" +
             repeated(QStringLiteral("<div class=\"data-container\">x"), 20000) + "</div>",
         true},
        {"10,000 nested div", repeated(QStringLiteral("<div>"), 10000) + "deep", true},
        {"20,000 nested list items", repeated(QStringLiteral("<ul><li>x"), 20000), true},
        {"100,000 nested div", repeated(QStringLiteral("<div>"), 100000) + "deep", true},
        {"5 MB of text",
         "<p>" + repeated(QStringLiteral("lorem ipsum dolor sit amet "), 5 * 1024 * 1024 / 27) +
             "</p>",
         true},
        {"a table of 1,000 rows by 100 cells", table, true},
        {"a table of 400 rows by 40 cells", wideTable},
        {"a table of 60 rows by 20 cells", smallTable},
        {"60,000 characters of text",
         "<p>" + repeated(QStringLiteral("lorem ipsum "), 5000) + "</p>"},
        {"8,000 bold words", "<p>" + repeated(QStringLiteral("<b>bold</b> "), 8000) + "</p>"},
        {"20,000 line breaks", "<p>" + repeated(QStringLiteral("x<br>"), 20000) + "</p>"},
        // Markup that closes nothing in the parser's eyes, however it looks.
        {"div closed by a stray end tag", repeated(QStringLiteral("<span><div></span>"), 20000)},
        {"div closed by itself", repeated(QStringLiteral("<div/>"), 20000)},
        {"formatting reopened in every paragraph", reopenedFormatting},
        {"200 nested quotes", repeated(QStringLiteral("<blockquote><p>q</p>"), 200) + "deep"},
    };
}
