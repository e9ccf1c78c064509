/*
 * Fills the activity list with messages flagged as mentioning the user. narrow supplies the filter
 * for fetching, while onMessageEvents adds matching messages from the live event stream, if there
 * is one. Both rest on the same "mentioned" flag.
 */
#include "features/mentions/mentions_cubit.h"

#include "domain/real_time_events/entities/event_entity.h"
#include "services/real_time/real_time_service.h"

MentionsCubit::MentionsCubit(std::shared_ptr<GetMessagesUseCase> getMessages,
                             std::shared_ptr<MultiPollingService> multiPollingService,
                             QObject* parent)
    : ActivityMessagesCubit(std::move(getMessages), std::move(multiPollingService), parent) {
    if (RealTimeService* events = liveEvents())
        m_subscriptions << connect(events, &RealTimeService::messageEventsStream, this,
                                   &MentionsCubit::onMessageEvents);
}

QList<MessageNarrowEntity> MentionsCubit::narrow(qint64) const {
    return {{NarrowOperator::isFilter, QStringLiteral("mentioned")}};
}

void MentionsCubit::onMessageEvents(const MessageEventEntity& event) {
    if (!event.flags.contains(QStringLiteral("mentioned")) || !isCurrent(event.organizationId))
        return;
    // The flags come with the event, beside the message, so they are put on a copy before it
    // enters the model.
    MessageEntity message = event.message;
    message.flags = event.flags;
    // An insert that reports no change, as for a message already listed, causes no signal.
    if (m_model->insert(message)) Q_EMIT stateChanged();
}
