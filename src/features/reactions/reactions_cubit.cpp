/*
 * Narrows the shared activity list by two filters at once and hands the base class a null polling
 * service.
 */
#include "features/reactions/reactions_cubit.h"

ReactionsCubit::ReactionsCubit(std::shared_ptr<GetMessagesUseCase> getMessages, QObject* parent)
    : ActivityMessagesCubit(std::move(getMessages), nullptr, parent) {}

QList<MessageNarrowEntity> ReactionsCubit::narrow(qint64 ownUserId) const {
    return {{NarrowOperator::has, QStringLiteral("reaction")}, {NarrowOperator::sender, ownUserId}};
}
