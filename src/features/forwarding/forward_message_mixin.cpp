#include "features/forwarding/forward_message_mixin.h"

#include <QQuickItem>
#include <QUrl>

#include "core/views/kept_by_cpp.h"
#include "features/chat_list/context_menu_slot.h"

ForwardMessageMixin* ForwardMessageMixin::instance() {
    static ForwardMessageMixin* mixin = new ForwardMessageMixin;
    return mixin;
}

ForwardMessageMixin* ForwardMessageMixin::create(QQmlEngine*, QJSEngine*) {
    return keptByCpp(instance());
}

QObject* ForwardMessageMixin::onForward(QQuickItem* from, double messageId) {
    // The dialog belongs to the window: whatever opened it may go while it is open.
    return ChatDialogSlot::instance()->show(
        QUrl(QStringLiteral("qrc:/Corvalund/Forwarding/views/ForwardMessageDialog.qml")), from,
        {{QStringLiteral("messageId"), messageId}});
}
