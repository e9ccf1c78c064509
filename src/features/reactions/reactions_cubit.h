#pragma once

#include <QtQml/qqmlregistration.h>

#include "features/activity/activity_messages_cubit.h"

// The user's own messages that carry at least one reaction. It follows no live events.
class ReactionsCubit : public ActivityMessagesCubit {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its screen")

public:
    explicit ReactionsCubit(std::shared_ptr<GetMessagesUseCase> getMessages,
                            QObject* parent = nullptr);

protected:
    // Messages with a reaction, sent by the own user.
    QList<MessageNarrowEntity> narrow(qint64 ownUserId) const override;
};
