#include "app/qml_types_chat_creation.h"

#include <QQmlEngine>

ChatCreationViews* ChatCreationViewsForeign::create(QQmlEngine*, QJSEngine*) {
    // Process-wide: an engine must never delete it.
    ChatCreationViews* views = ChatCreationViews::instance();
    QQmlEngine::setObjectOwnership(views, QQmlEngine::CppOwnership);
    return views;
}
