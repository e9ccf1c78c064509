/*
 * Implements four interfaces in memory for notification tests. Setters store a state and then emit
 * the change signal, while commands append to public lists that a test reads afterwards. The
 * coroutines contain no wait, so their effects are there as soon as the call returns. Window
 * frames are the exception: their actions stay queued until the test draws one.
 */
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "core/config/app_constants.h"
#include "services/notifications/chat_list_access.h"
#include "services/notifications/organizations_access.h"
#include "services/notifications/own_profile_access.h"
#include "services/notifications/window_activation.h"

// Stand-ins for the chat list, the organizations holder, the own profile and the window, each
// recording what notifications asked of it.

class ChatListStandIn : public ChatListAccess {
    Q_OBJECT

public:
    // Compared as a whole, so a test can check chat, topic and focused message in one step.
    struct Selection {
        qint64 chatId = 0;
        std::optional<QString> topic;
        std::optional<qint64> focusedMessageId;
        bool operator==(const Selection&) const = default;
    };

    // Replaces the chats and tells the listeners, as a new chat list state does.
    void setChats(QList<ChatEntity> chats, std::optional<qint64> organizationId) {
        // Chats and organization are both replaced before the signal, so a listener that reads
        // them in its slot never sees a new list with the old organization.
        m_chats = std::move(chats);
        m_organizationId = organizationId;
        Q_EMIT chatsChanged();
    }

    std::optional<qint64> chatsOrganizationId() const override { return m_organizationId; }
    QList<ChatEntity> chats() const override {
        // Lets a test count how often the list is read; the counter is mutable because this method
        // is const.
        ++chatReads;
        return m_chats;
    }
    void selectChat(const ChatEntity& chat, std::optional<QString> selectedTopic,
                    std::optional<qint64> focusedMessageId) override {
        // Only records the request: no chat is looked up and no signal is emitted.
        selections.append({chat.chatId, std::move(selectedTopic), focusedMessageId});
    }
    void openChatFromMessage(const MessageEntity& message) override {
        openedFromMessage.append(message.id);
        // Like the chat list: the chat is made from the message when missing.
        for (const auto& chat : m_chats) {
            // A chat matches when its id equals the message's recipientKey, and the first match
            // ends the search. A message with key 1005 selects chat 1005 and adds nothing.
            if (chat.chatId == message.recipientKey) {
                selections.append({chat.chatId, message.subject, std::nullopt});
                return;
            }
        }
        const ChatEntity chat = ChatEntity::createChatFromMessage(message);
        // Unlike setChats, this adds the chat without emitting chatsChanged.
        m_chats.append(chat);
        selections.append({chat.chatId, message.subject, std::nullopt});
    }
    QCoro::Task<> addChannelById(qint64 channelId) override {
        addedChannels.append(channelId);
        // The request is recorded in either case, but the list grows only when channelToAdd is set
        // and has this id. Otherwise the channel counts as not found and no error is raised.
        if (channelToAdd && channelToAdd->channelId == channelId) m_chats.append(*channelToAdd);
        co_return;
    }

    QList<Selection> selections;
    QList<qint64> openedFromMessage;
    QList<qint64> addedChannels;
    // The chat addChannelById finds on the server, if any.
    std::optional<ChatEntity> channelToAdd;
    mutable int chatReads = 0;

private:
    QList<ChatEntity> m_chats;
    std::optional<qint64> m_organizationId;
};

class OrganizationsStandIn : public OrganizationsAccess {
public:
    explicit OrganizationsStandIn(QList<OrganizationEntity> organizations)
        : m_organizations(std::move(organizations)) {}

    QList<OrganizationEntity> organizations() const override { return m_organizations; }
    QCoro::Task<> selectOrganization(OrganizationEntity organization) override {
        switches.append(organization.id);
        AppConstants::selectedOrganizationId = organization.id;
        AppConstants::baseUrl = organization.baseUrl;
        // Optional: calling an empty std::function would throw.
        if (onSwitch) onSwitch(organization.id);
        co_return;
    }

    QList<qint64> switches;
    // Runs during a switch, as the chat list reloading for the new organization.
    std::function<void(qint64)> onSwitch;

private:
    QList<OrganizationEntity> m_organizations;
};

class OwnProfileStandIn : public OwnProfileAccess {
    Q_OBJECT

public:
    void setOwnUser(std::optional<OwnUser> user) {
        // Stored before the signal, so a slot that calls ownUser gets the new value; nullopt
        // stands for no known user.
        m_user = std::move(user);
        Q_EMIT ownUserChanged();
    }
    std::optional<OwnUser> ownUser() const override { return m_user; }

private:
    std::optional<OwnUser> m_user;
};

class WindowRecorder : public WindowActivation {
public:
    bool isMinimized() const override { return minimized; }
    void restore() override {
        steps.append(QStringLiteral("restore"));
        // Later isMinimized calls see the window restored; show and focus leave this flag alone.
        minimized = false;
    }
    void show() override { steps.append(QStringLiteral("show")); }
    void focus() override { steps.append(QStringLiteral("focus")); }
    void afterNextFrame(std::function<void()> action) override {
        pendingFrames.append(std::move(action));
    }
    // Draws a frame: runs what waited for it.
    void drawFrame() {
        // The list is emptied before anything runs. An action that calls afterNextFrame thus waits
        // for the next drawFrame, and the loop does not walk a list that is growing.
        const auto actions = std::exchange(pendingFrames, {});
        for (const auto& action : actions) action();
    }

    bool minimized = false;
    // One list for all three calls, so their order can be checked as well.
    QStringList steps;
    QList<std::function<void()>> pendingFrames;
};
