#pragma once

#include <QtQml/qqmlregistration.h>

#include "features/activity/activity_messages_cubit.h"

struct UpdateMessageFlagsEventEntity;

// The messages the user has starred. A star added or removed elsewhere changes the flag of a
// listed message in place; an unstarred message stays listed and a newly starred one that is
// not loaded is not fetched.
class StarredCubit : public ActivityMessagesCubit {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its screen")

public:
    StarredCubit(std::shared_ptr<MultiPollingService> multiPollingService,
                 std::shared_ptr<GetMessagesUseCase> getMessages, QObject* parent = nullptr);

protected:
    QList<MessageNarrowEntity> narrow(qint64 ownUserId) const override;

private:
    void onMessageFlagsEvents(const UpdateMessageFlagsEventEntity& event);
};
