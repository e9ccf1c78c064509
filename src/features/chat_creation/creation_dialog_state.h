#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include "features/chat_creation/create_chat_cubit.h"
#include "features/chat_list/open_chat_mixin.h"

class OrganizationsCubit;

// The state of one creation dialog (new chat, group chat, channel or topic), made for the
// dialog and gone with it: the selected organization's limits, the opening of the new
// conversation, and the channel creation through the dialog's own CreateChatCubit. A creation
// still running when the dialog goes opens nothing.
class CreationDialogState : public QObject, public OpenChatMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    // The selected organization's channel-name and description limits, as the dialog opened.
    Q_PROPERTY(qint64 maxNameLength READ maxNameLength CONSTANT)
    Q_PROPERTY(qint64 maxDescriptionLength READ maxDescriptionLength CONSTANT)
    // The channel creation's state holder: its state tells a refusal.
    Q_PROPERTY(CreateChatCubit* creation READ creation CONSTANT)
    // Where a conversation opens: the pane of wide windows or a page of narrow ones.
    Q_PROPERTY(qreal windowWidth MEMBER m_windowWidth)

public:
    // Applied while the selected organization has no limit stored yet: the server's defaults.
    static constexpr qint64 defaultMaxNameLength = 60;
    static constexpr qint64 defaultMaxDescriptionLength = 1024;

    CreationDialogState(MessengerCubit* messenger, Router* router,
                        OrganizationsCubit* organizations,
                        std::shared_ptr<CreateChatCubit> creation, QObject* parent = nullptr);
    ~CreationDialogState() override;

    qint64 maxNameLength() const { return m_maxNameLength; }
    qint64 maxDescriptionLength() const { return m_maxDescriptionLength; }
    CreateChatCubit* creation() const { return m_creation.get(); }

    // Opens the (not yet existing) chat of these users, in this order: chat id -1.
    Q_INVOKABLE void openChat(const QVariantList& userIds);
    // The same for the picked users and then the chat list's own user, unless picked.
    Q_INVOKABLE void openChatWithSelf(const QVariantList& pickedIds);
    // Opens the channel, or its topic when a name is given.
    Q_INVOKABLE void openChannel(qint64 channelId, const QString& topicName = {});

    // Creates the channel with the trimmed name and description (none when empty). When the
    // server made it: the chat list is given the channel, channelCreated follows and the
    // channel opens. A refusal shows in the creation state; no answer at all gives
    // creationFailed.
    Q_INVOKABLE void createChannel(bool announce, const QString& description, bool inviteOnly,
                                   const QString& name, const QVariantList& subscribers);

Q_SIGNALS:
    // The channel exists and is in the chat list; it opens right after.
    void channelCreated();
    // No answer of the server to show (no connection, a time-out, a broken body).
    void creationFailed();

private:
    QCoro::Task<> create(bool announce, std::optional<QString> description, bool inviteOnly,
                         QString name, QList<qint64> subscribers);

    std::shared_ptr<CreateChatCubit> m_creation;
    qint64 m_maxNameLength = defaultMaxNameLength;
    qint64 m_maxDescriptionLength = defaultMaxDescriptionLength;
    qreal m_windowWidth = 1280;
};
