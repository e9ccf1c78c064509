#pragma once

#include <QtQml/qqmlregistration.h>

#include "features/activity/activity_messages_cubit.h"

struct MessageEventEntity;

// The messages that mention the user. A new message that mentions them joins the list at its
// newest end as it arrives, once.
class MentionsCubit : public ActivityMessagesCubit {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its screen")

public:
    MentionsCubit(std::shared_ptr<GetMessagesUseCase> getMessages,
                  std::shared_ptr<MultiPollingService> multiPollingService,
                  QObject* parent = nullptr);

protected:
    QList<MessageNarrowEntity> narrow(qint64 ownUserId) const override;

private:
    void onMessageEvents(const MessageEventEntity& event);
};
