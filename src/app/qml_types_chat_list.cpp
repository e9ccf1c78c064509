/*
 * Hands the chat list's process-wide objects to QML as singletons, so views in every engine work
 * on the same instances.
 */
#include "app/qml_types_chat_list.h"

#include <QQmlEngine>

namespace {
// Process-wide objects: an engine must never delete them.
template <typename T>
T* kept(T* object) {
    // Must happen before the engine gets the pointer: an engine otherwise takes ownership of what
    // a singleton's create function returns.
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}
}  // namespace

MessagePreview* MessagePreviewsForeign::create(QQmlEngine*, QJSEngine*) {
    return kept(MessagePreview::instance());
}

ChatListViews* ChatListViewsForeign::create(QQmlEngine*, QJSEngine*) {
    return kept(ChatListViews::instance());
}

ChatMenuSlot* ChatMenuSlotForeign::create(QQmlEngine*, QJSEngine*) {
    return kept(ChatMenuSlot::instance());
}

TopicMenuSlot* TopicMenuSlotForeign::create(QQmlEngine*, QJSEngine*) {
    return kept(TopicMenuSlot::instance());
}

ChatDialogSlot* ChatDialogSlotForeign::create(QQmlEngine*, QJSEngine*) {
    return kept(ChatDialogSlot::instance());
}
