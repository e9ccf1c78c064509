/*
 * Answers small display questions for the views from the arguments alone, so no call depends on an
 * earlier one; the single object is made on first use and reached through either accessor.
 */
#include "features/chat_list/chat_list_views.h"

#include <QFontMetricsF>

#include <algorithm>

#include "core/views/kept_by_cpp.h"
#include "features/organizations/organizations_state.h"

ChatListViews* ChatListViews::instance() {
    static ChatListViews* const views = new ChatListViews;
    return views;
}

QString ChatListViews::badgeText(int count) const {
    return unreadBadgeText(count);
}

QColor ChatListViews::topicBarColor(const QString& chatColor) const {
    const QColor color(chatColor);
    return color.isValid() ? color : QColor::fromRgba(0xFFFF8438);
}

qreal ChatListViews::topicMenuWidth(const QString& label, const QFont& font,
                                    qreal windowWidth) const {
    const qreal natural = QFontMetricsF(font).horizontalAdvance(label) + 56;
    // The lower bound is applied last and beats the window's limit: a window 50 wide allows 34,
    // yet the result is 44.
    return std::max<qreal>(44, std::min(natural, windowWidth - 16));
}

ChatListViews* ChatListViews::create(QQmlEngine*, QJSEngine*) {
    return keptByCpp(instance());
}
