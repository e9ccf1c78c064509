/*
 * Fills the activity list from one starred filter, then keeps the flags of its rows in step with
 * flag events by editing them through the model instead of fetching again.
 */
#include "features/starred/starred_cubit.h"

#include "domain/real_time_events/entities/event_entity.h"
#include "services/real_time/real_time_service.h"

StarredCubit::StarredCubit(std::shared_ptr<MultiPollingService> multiPollingService,
                           std::shared_ptr<GetMessagesUseCase> getMessages, QObject* parent)
    : ActivityMessagesCubit(std::move(getMessages), std::move(multiPollingService), parent) {
    // Without an event source there is nothing to subscribe to.
    if (RealTimeService* events = liveEvents())
        m_subscriptions << connect(events, &RealTimeService::messageFlagsEventsStream, this,
                                   &StarredCubit::onMessageFlagsEvents);
}

QList<MessageNarrowEntity> StarredCubit::narrow(qint64) const {
    return {{NarrowOperator::isFilter, QStringLiteral("starred")}};
}

void StarredCubit::onMessageFlagsEvents(const UpdateMessageFlagsEventEntity& event) {
    if (event.flag != MessageFlag::starred || !isCurrent(event.organizationId)) return;
    const QString starred = QStringLiteral("starred");
    bool changed = false;
    for (const qint64 id : event.messages) {
        // The |= runs the change for every id; a short-circuiting || would stop after the first
        // message that changed.
        changed |= m_model->change(
            id,
            [&](MessageEntity& message) {
                // Missing flags count as an empty list. Returning false reports that nothing
                // changed, as when a star is added to a message that already has one.
                QStringList flags = message.flags.value_or(QStringList());
                if (event.op == UpdateMessageFlagsOp::add) {
                    if (flags.contains(starred)) return false;
                    flags.append(starred);
                } else if (!flags.removeOne(starred)) {
                    return false;
                }
                message.flags = flags;
                return true;
            },
            {ConversationMessagesModel::FlagsRole, ConversationMessagesModel::IsStarredRole});
    }
    // At most one signal per event, however many of its messages changed.
    if (changed) Q_EMIT stateChanged();
}
