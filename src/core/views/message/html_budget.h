#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <gumbo.h>

// What one message body may cost to show. Bodies come from other people: a few hundred kilobytes
// of markup, or elements nested tens of thousands deep, would otherwise take seconds and
// gigabytes to parse and lay out, on every client that shows them and at every start. A cheap
// scan of the bytes decides before anything is parsed; a body over the budget is shown as its
// text, bounded, with a notice that it is not shown in full.
namespace HtmlBudget {
// The server's own rendering of its longest message stays well under these.
inline constexpr qsizetype kMaxBytes = 128 * 1024;
inline constexpr int kMaxDepth = 100;
// What is laid out of a body that is parsed: characters of text (the server takes no longer
// message), elements walked, rows of a table, cells of a row and cells of all tables. Text
// layout of formatted runs, lines and above all table cells is slow: these keep the worst body
// within a frame budget of a tenth of a second. The rest is left out, with the same notice.
inline constexpr qsizetype kMaxCharacters = 10000;
inline constexpr int kMaxElements = 1500;
inline constexpr int kMaxTableRows = 100;
inline constexpr int kMaxTableCells = 12;
inline constexpr int kMaxTableCellsInAll = 100;
// What is shown of a body over the budget, which no honest message is.
inline constexpr qsizetype kMaxOverBudgetCharacters = 2000;
// How deep a walk over a parsed tree goes; deeper content is taken as its text.
inline constexpr int kMaxWalkDepth = 200;

// The body as UTF-8, or of a body longer than the budget only its first part: every character
// takes at least one byte, so that part is over the budget as well and shows as the whole would.
QByteArray utf8Of(const QString& html);

// Whether the body's size and the nesting of its tags, as written, are within the budget.
// Void elements and self-closed tags do not nest; comments and declarations are skipped.
bool fits(QByteArrayView utf8);

// The text of markup without parsing it: tags dropped (line breaks and the ends of blocks as
// line breaks), the common character references decoded, runs of white space as one space, at
// most `maxCharacters` characters.
QString boundedText(QByteArrayView utf8, qsizetype maxCharacters);

// The parser's options for message bodies: no parse errors recorded (each would copy the stack
// of open elements).
const GumboOptions& parseOptions();

// Parses with parseOptions(); free with gumbo_destroy_output(&parseOptions(), output).
GumboOutput* parse(QByteArrayView utf8);
}  // namespace HtmlBudget
