#pragma once

#include <QList>

#include <functional>
#include <optional>

#include "domain/all_chats/entities/pinned_chat_entity.h"
#include "domain/chats/entities/chat_entity.h"

// Which of two pins goes first: negative for x, positive for y, 0 when neither. A present pin
// before a missing one; then the smaller order index, a pin with an index before one without;
// then the later update (a missing update counts as the start of the epoch).
int comparePinnedMeta(const std::optional<PinnedChatEntity>& x,
                      const std::optional<PinnedChatEntity>& y);

struct ChatSortingPreferences {
    bool prioritizePersonalUnread = false;
    bool prioritizeUnmutedUnreadChannels = false;

    bool operator==(const ChatSortingPreferences&) const = default;
};

// The chat list's order: chats with a pin first (isPinned set), by comparePinnedMeta and then the
// newest last message; the others by their newest last message. The preferences only move
// chats with unread messages, and only among the places that unread chats hold in that order:
// personal chats ahead of channels, unmuted channels ahead of muted ones. A chat without
// unread messages keeps its place by date whatever the preferences.
// `dateOf` gives a chat's last message time in ms since the epoch, when the caller knows it
// faster than lastMessageDate converts from local time.
QList<ChatEntity> sortChats(QList<ChatEntity> chats, const QList<PinnedChatEntity>& pinnedChats,
                            ChatSortingPreferences preferences,
                            const std::function<qint64(const ChatEntity&)>& dateOf = {});

// Moves the chat at `from` to `to` as QList::move does, shifting the chats in between by one
// place with a single move of their memory rather than one swap per chat.
void moveChat(QList<ChatEntity>& chats, qsizetype from, qsizetype to);
