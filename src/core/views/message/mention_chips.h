#pragma once

#include <QList>
#include <QRectF>

class QTextDocument;

// The name that marks a mention chip's run in the rich text of a message (an <a name>).
inline constexpr auto kMentionChipAnchor = "corvalund-chip";

// The boxes of the mention chips of a laid-out text document, one per line a chip covers, in
// the document's coordinates: rich text tints a chip's background but draws no border, so the
// text view draws the borders over these.
QList<QRectF> mentionChipRects(QTextDocument& document);
