#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where a popup with an arrow stands next to what it belongs to (a mention chip, say).
struct AnchoredPopupPlacement {
    // The popup's top left corner, its arrow left out.
    QPointF position;
    // Above the anchor (the arrow on the popup's bottom edge), else below it (on its top edge).
    bool above = false;
    // The arrow's middle, from the popup's left edge.
    qreal arrowX = 0;
};

// Below `anchor` when the popup and its arrow fit between the anchor and the bottom of
// `bounds`; else above it when they fit there; else on the side with more room. Centred on the
// anchor and moved sideways to stay `margin` inside `bounds` where it can; the arrow points at
// the anchor's middle, but stays `arrowInset` away from the popup's corners.
AnchoredPopupPlacement placeAnchoredPopup(const QRectF& anchor, const QSizeF& popup,
                                          const QRectF& bounds, qreal arrowHeight, qreal margin,
                                          qreal arrowInset);
