#include "features/mentions/mentions_cubit.h"

#include "domain/real_time_events/entities/event_entity.h"
#include "services/real_time/multi_polling_service.h"

MentionsCubit::MentionsCubit(std::shared_ptr<GetMessagesUseCase> getMessages,
                             std::shared_ptr<MultiPollingService> multiPollingService,
                             QObject* parent)
    : ActivityMessagesCubit(std::move(getMessages), std::move(multiPollingService), parent) {
    RealTimeService* events =
        m_multiPollingService ? m_multiPollingService->events().get() : nullptr;
    if (events)
        m_subscriptions << connect(events, &RealTimeService::messageEventsStream, this,
                                   &MentionsCubit::onMessageEvents);
}

QList<MessageNarrowEntity> MentionsCubit::narrow(qint64) const {
    return {{NarrowOperator::isFilter, QStringLiteral("mentioned")}};
}

void MentionsCubit::onMessageEvents(const MessageEventEntity& event) {
    if (!event.flags.contains(QStringLiteral("mentioned")) || !isCurrent(event.organizationId))
        return;
    MessageEntity message = event.message;
    message.flags = event.flags;
    if (m_model->insert(message)) Q_EMIT stateChanged();
}
