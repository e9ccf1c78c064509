#include "core/views/message/mention_chips.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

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

namespace {
// A character format without the marks that only the chip's first run carries.
QTextCharFormat withoutName(QTextCharFormat format) {
    format.clearProperty(QTextFormat::AnchorName);
    format.clearProperty(QTextFormat::IsAnchor);
    return format;
}
}  // namespace

QList<QRectF> mentionChipRects(QTextDocument& document) {
    // Lays the document out when it is not yet.
    (void)document.size();
    const QString name = QLatin1String(kMentionChipAnchor);
    QList<QRectF> rects;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The name marks the chip's first run only; the chip goes on as far as its format.
        std::optional<QTextCharFormat> chip;
        int start = 0;
        int end = 0;
        const auto close = [&] {
            if (chip) appendRunRects(block, start, end, rects);
            chip.reset();
        };
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const QTextCharFormat format = fragment.charFormat();
            const int from = fragment.position() - block.position();
            if (format.anchorNames().contains(name)) {
                close();
                chip = withoutName(format);
                start = from;
            } else if (!chip || withoutName(format) != *chip) {
                close();
                continue;
            }
            end = from + fragment.length();
        }
        close();
    }
    return rects;
}
