/*
 * Backs one creation dialog: it fixes the organization's limits at construction, turns the id
 * lists of QML into typed ones and hands openings to OpenChatMixin. Channel creation is a chain of
 * awaits: the request through CreateChatCubit, then adding the channel to the chat list, then the
 * signal and the opening. The dialog may be deleted during either await, so the chain works on
 * copies and weak pointers taken before the first one.
 */
#include "features/chat_creation/creation_dialog_state.h"

#include <QPointer>

#include "core/utils/async_guard.h"
#include "features/chat_creation/create_channel_form.h"
#include "features/chat_creation/create_chat_cubit.h"
#include "features/organizations/organizations_cubit.h"

namespace {
// Order and repeats are kept; a value that is no number becomes 0, as toLongLong gives.
QList<qint64> userIdsOf(const QVariantList& values) {
    QList<qint64> ids;
    ids.reserve(values.size());
    for (const QVariant& value : values) ids.append(value.toLongLong());
    return ids;
}
}  // namespace

CreationDialogState::CreationDialogState(MessengerCubit* messenger, Router* router,
                                         OrganizationsCubit* organizations,
                                         std::shared_ptr<CreateChatCubit> creation, QObject* parent)
    : QObject(parent), OpenChatMixin(messenger, router), m_creation(std::move(creation)) {
    // Read once: the limits are constant properties, so a later change of organization does not
    // reach an open dialog. Each missing limit falls back on its own.
    const std::optional<OrganizationEntity> selected =
        organizations ? organizations->state().selectedOrganization() : std::nullopt;
    if (selected) {
        m_maxNameLength = selected->maxStreamNameLength.value_or(defaultMaxNameLength);
        m_maxDescriptionLength =
            selected->maxStreamDescriptionLength.value_or(defaultMaxDescriptionLength);
    }
}

CreationDialogState::~CreationDialogState() = default;

void CreationDialogState::openChat(const QVariantList& userIds) {
    OpenChatMixin::openChat(m_windowWidth, -1, userIdsOf(userIds));
}

void CreationDialogState::openChatWithSelf(const QVariantList& pickedIds) {
    const qint64 self =
        messenger() && messenger()->state().selfUser ? messenger()->state().selfUser->userId : -1;
    // The selection drops repeated ids: picks 7, 9, 7 with own id 3 open a chat of 7, 9, 3.
    MemberSelection picked;
    for (qint64 id : userIdsOf(pickedIds)) picked.set(id, true);
    OpenChatMixin::openChat(m_windowWidth, -1, picked.withOwnId(self));
}

void CreationDialogState::openChannel(qint64 channelId, const QString& topicName) {
    OpenChatMixin::openChannel(
        m_windowWidth, channelId,
        topicName.isEmpty() ? std::nullopt : std::optional<QString>(topicName));
}

void CreationDialogState::createChannel(bool announce, const QString& description, bool inviteOnly,
                                        const QString& name, const QVariantList& subscribers) {
    if (!m_creation) return;
    // The name and description are sent trimmed, the form in which their lengths are checked; a
    // description of blanks is sent as none.
    const QString trimmedDescription = description.trimmed();
    std::optional<QString> sentDescription;
    if (!trimmedDescription.isEmpty()) sentDescription = trimmedDescription;
    fireAndForget(create(announce, std::move(sentDescription), inviteOnly, name.trimmed(),
                         userIdsOf(subscribers)),
                  "create channel dialog");
}

QCoro::Task<> CreationDialogState::create(bool announce, std::optional<QString> description,
                                          bool inviteOnly, QString name,
                                          QList<qint64> subscribers) {
    QPointer<CreationDialogState> self(this);
    // The request outlives a dialog closed meanwhile: its state holder goes with it.
    const std::shared_ptr<CreateChatCubit> creation = m_creation;
    // Taken now because this dialog's members cannot be read once it is deleted during an await.
    QPointer<MessengerCubit> messenger(this->messenger());
    QPointer<Router> router(this->router());
    const double windowWidth = m_windowWidth;
    std::optional<qint64> channelId;
    try {
        QCoro::Task<std::optional<qint64>> creating = creation->createChannel(
            announce, std::move(description), inviteOnly, std::move(name), std::move(subscribers));
        channelId = co_await creating;
    } catch (...) {
        // The dialog stays open with everything typed, and "Create" works again.
        inspectError(std::current_exception(), "create channel dialog: create");
        if (self) Q_EMIT self->creationFailed();
        co_return;
    }
    // A refusal: the creation state has already been published with it, so neither signal is sent.
    if (!channelId) co_return;
    if (messenger) {
        try {
            QCoro::Task<> adding = messenger->addChannelById(*channelId);
            co_await adding;
        } catch (...) {
            // The channel exists; it opens as far as the chat list can find it.
            inspectError(std::current_exception(), "create channel dialog: add channel");
        }
    }
    // A dialog closed while the request ran was given up on: the channel is not opened.
    if (!self) co_return;
    Q_EMIT self->channelCreated();
    // A slot of channelCreated may have closed the dialog, so the opening uses a fresh mixin over
    // the local copies, not self.
    OpenChatMixin(messenger, router).openChannel(windowWidth, *channelId);
}
