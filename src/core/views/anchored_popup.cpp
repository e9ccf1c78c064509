/*
 * Works out from plain geometry which side of the anchor a popup takes, then its position, then
 * its arrow, which depends on the final x.
 */
#include "core/views/anchored_popup.h"

#include <algorithm>

AnchoredPopupPlacement placeAnchoredPopup(const QRectF& anchor, const QSizeF& popup,
                                          const QRectF& bounds, qreal arrowHeight, qreal margin,
                                          qreal arrowInset) {
    AnchoredPopupPlacement placement;
    const qreal needed = popup.height() + arrowHeight + margin;
    const qreal roomBelow = bounds.bottom() - anchor.bottom();
    const qreal roomAbove = anchor.top() - bounds.top();
    // With needed at 112, 50 below and 80 above, neither side fits and the popup goes above; equal
    // room keeps it below.
    placement.above = roomBelow < needed && (roomAbove >= needed || roomAbove > roomBelow);
    const qreal y = placement.above ? anchor.top() - arrowHeight - popup.height()
                                    : anchor.bottom() + arrowHeight;

    const qreal centre = anchor.center().x();
    const qreal lowest = bounds.left() + margin;
    const qreal highest = bounds.right() - margin - popup.width();
    // A popup wider than the room keeps its left edge in.
    const qreal x =
        highest < lowest ? lowest : std::clamp(centre - popup.width() / 2, lowest, highest);
    placement.position = QPointF(x, y);

    // Half the width limits both ends, so arrowLow never exceeds arrowHigh, as std::clamp
    // requires: width 20 and inset 16 give 10 for both.
    const qreal arrowLow = std::min(arrowInset, popup.width() / 2);
    const qreal arrowHigh = std::max(popup.width() - arrowInset, popup.width() / 2);
    placement.arrowX = std::clamp(centre - x, arrowLow, arrowHigh);
    return placement;
}
