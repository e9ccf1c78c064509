#include "core/views/message/mention_chips.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {
// The boxes of the characters [start, end) of `block`, line by line.
void appendRunRects(const QTextBlock& block, int start, int end, QList<QRectF>& out) {
    const QTextLayout* layout = block.layout();
    if (!layout) return;
    const QPointF origin = layout->position();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const int from = std::max(start, line.textStart());
        const int to = std::min(end, line.textStart() + line.textLength());
        if (from >= to) continue;
        const qreal left = line.cursorToX(from);
        const qreal right = line.cursorToX(to);
        out.append(QRectF(origin.x() + std::min(left, right), origin.y() + line.y(),
                          std::abs(right - left), line.height()));
    }
}
}  // namespace

QList<QRectF> mentionChipRects(QTextDocument& document) {
    // Lays the document out when it is not yet.
    (void)document.size();
    const QString name = QLatin1String(kMentionChipAnchor);
    QList<QRectF> rects;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The name sits on the chip's text, one run of one format.
            if (!fragment.isValid() || !fragment.charFormat().anchorNames().contains(name))
                continue;
            const int start = fragment.position() - block.position();
            appendRunRects(block, start, start + fragment.length(), rects);
        }
    }
    return rects;
}
