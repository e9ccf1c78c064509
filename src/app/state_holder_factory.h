#pragma once

#include <QObject>
#include <QQmlEngine>

#include <memory>

#include "core/dependency_injection/service_locator.h"
#include "features/channel_chat/channel_members_info_cubit.h"
#include "features/chat_creation/create_chat_cubit.h"
#include "features/direct_messages/direct_messages_cubit.h"
#include "features/logs/logs_cubit.h"
#include "features/logs/logs_page.h"
#include "features/mentions/mentions_cubit.h"
#include "features/messages/message_readers_cubit.h"
#include "features/reactions/reactions_cubit.h"
#include "features/starred/starred_cubit.h"
#include "features/velmora_services/velmora_services_cubit.h"
#include "services/real_time/multi_polling_service.h"

// New state holders for the pages and dialogs that own one. Each lives as long as the object
// that asked for it (its owner, usually the page).
class StateHolderFactory : public QObject {
    Q_OBJECT

public:
    explicit StateHolderFactory(ServiceLocator& locator, QObject* parent = nullptr)
        : QObject(parent), m_locator(locator) {}

    Q_INVOKABLE MentionsCubit* mentionsCubit(QObject* owner) { return make<MentionsCubit>(owner); }
    Q_INVOKABLE ReactionsCubit* reactionsCubit(QObject* owner) {
        return make<ReactionsCubit>(owner);
    }
    Q_INVOKABLE StarredCubit* starredCubit(QObject* owner) { return make<StarredCubit>(owner); }
    Q_INVOKABLE MessageReadersCubit* messageReadersCubit(QObject* owner) {
        return make<MessageReadersCubit>(owner);
    }
    Q_INVOKABLE ChannelMembersInfoCubit* channelMembersInfoCubit(QObject* owner) {
        return make<ChannelMembersInfoCubit>(owner);
    }
    Q_INVOKABLE VelmoraServicesCubit* velmoraServicesCubit(QObject* owner) {
        return make<VelmoraServicesCubit>(owner);
    }
    Q_INVOKABLE DirectMessagesCubit* directMessagesCubit(QObject* owner) {
        return make<DirectMessagesCubit>(owner);
    }
    Q_INVOKABLE CreateChatCubit* createChatCubit(QObject* owner) {
        return make<CreateChatCubit>(owner);
    }

    // The logs page's helper over the live connections and the log file.
    Q_INVOKABLE LogsPage* logsPage(QObject* owner) {
        if (!owner) return nullptr;
        return new LogsPage(m_locator.get<MultiPollingService>(), m_locator.get<LogsCubit>(),
                            owner);
    }

    // A new instance that the owner keeps alive until it is destroyed; null without an owner.
    template <typename T>
    T* make(QObject* owner) {
        if (!owner) return nullptr;
        std::shared_ptr<T> made = m_locator.get<T>();
        T* raw = made.get();
        // Handed to QML, which must not collect it: the owner's destruction releases it, the
        // connection holding the only reference.
        QQmlEngine::setObjectOwnership(raw, QQmlEngine::CppOwnership);
        connect(owner, &QObject::destroyed, [made]() mutable { made.reset(); });
        return raw;
    }

private:
    ServiceLocator& m_locator;
};
