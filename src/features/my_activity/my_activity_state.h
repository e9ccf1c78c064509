#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include "features/chat_list/open_chat_mixin.h"

class DraftsCubit;
class MessengerCubit;
class ProfileCubit;
class Router;

// The five "My activity" entries (own chat, starred, mentions, reactions, drafts) with their
// badges, and what selecting one does: on large windows the screen opens in the messenger
// view's right-hand pane, otherwise its route is pushed.
class MyActivityState : public QObject, public OpenChatMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
    Q_PROPERTY(int mentionsCount READ mentionsCount NOTIFY changed)

public:
    enum class Entry { ownChat, starred, mentions, reactions, drafts };
    Q_ENUM(Entry)

    MyActivityState(MessengerCubit* messenger, ProfileCubit* profile, DraftsCubit* drafts,
                    Router* router, QObject* parent = nullptr);

    QVariantList entries() const;
    int mentionsCount() const;

    // `inSection`: the messenger view's section (wide windows only), not the branch page.
    Q_INVOKABLE void tap(int entry, qreal windowWidth, bool inSection);

    // Windows wider than 1024: the screens open in the pane.
    static bool opensInPane(qreal windowWidth);

Q_SIGNALS:
    void changed();

private:
    qint64 ownUserId() const;

    QPointer<ProfileCubit> m_profile;
    QPointer<DraftsCubit> m_drafts;
};
