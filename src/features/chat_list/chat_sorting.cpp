/*
 * Orders the chat list and moves single chats within it. Sorting works on light entries that carry
 * an index into the incoming list, so whole chats are moved only once, when the result is built.
 * Chats with a pin and the rest are sorted apart; the preferences then rearrange entries of the
 * rest only. The sorts and the partition are stable, so ties keep their incoming order.
 */
#include "features/chat_list/chat_sorting.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <vector>

int comparePinnedMeta(const std::optional<PinnedChatEntity>& x,
                      const std::optional<PinnedChatEntity>& y) {
    if (!x || !y) return x ? -1 : (y ? 1 : 0);
    // Equal indexes, or none on either side, fall through to the update times.
    if (x->orderIndex && y->orderIndex) {
        if (*x->orderIndex != *y->orderIndex) return *x->orderIndex < *y->orderIndex ? -1 : 1;
    } else if (x->orderIndex) {
        return -1;
    } else if (y->orderIndex) {
        return 1;
    }
    const qint64 xUpdated = x->updatedAt ? x->updatedAt->toMSecsSinceEpoch() : 0;
    const qint64 yUpdated = y->updatedAt ? y->updatedAt->toMSecsSinceEpoch() : 0;
    if (xUpdated == yUpdated) return 0;
    return xUpdated > yUpdated ? -1 : 1;
}

namespace {
struct Entry {
    qsizetype source = 0;  // index into the unsorted list
    qint64 date = 0;       // last message, ms since the epoch
    bool unread = false;
    bool channel = false;
    bool muted = false;
};

// Puts the entries at the given places in a new order, the chosen ones first, each group
// keeping its order.
template <typename Choose>
void regroup(std::vector<Entry>& entries, const std::vector<size_t>& places, Choose choose) {
    // Copied out first, since writing back overwrites the same places. With places 1, 3, 4 holding
    // A, B, C and only B chosen, they end up holding B, A, C.
    std::vector<Entry> picked;
    picked.reserve(places.size());
    for (size_t place : places) picked.push_back(entries[place]);
    std::stable_partition(picked.begin(), picked.end(), choose);
    for (size_t i = 0; i < places.size(); ++i) entries[places[i]] = picked[i];
}
}  // namespace

QList<ChatEntity> sortChats(QList<ChatEntity> chats, const QList<PinnedChatEntity>& pinnedChats,
                            ChatSortingPreferences preferences,
                            const std::function<qint64(const ChatEntity&)>& dateOf) {
    // Points into pinnedChats, which must stay unchanged during the sort. When a chat id occurs
    // twice, the later pin replaces the earlier.
    QHash<qint64, const PinnedChatEntity*> pins;
    for (const PinnedChatEntity& pin : pinnedChats) pins.insert(pin.chatId, &pin);

    std::vector<Entry> pinned;
    std::vector<Entry> rest;
    rest.reserve(size_t(chats.size()));
    for (qsizetype i = 0; i < chats.size(); ++i) {
        const ChatEntity& chat = chats.at(i);
        // Taken once per chat here, so the comparisons below need no date conversion.
        const Entry entry{i, dateOf ? dateOf(chat) : chat.lastMessageDate.toMSecsSinceEpoch(),
                          !chat.unreadMessages.isEmpty(), chat.type == ChatType::channel,
                          chat.isMuted};
        (pins.contains(chat.chatId) ? pinned : rest).push_back(entry);
    }

    const auto newestFirst = [](const Entry& a, const Entry& b) { return a.date > b.date; };
    // Reads the chats through their source index, so no chat may be moved out before this sort
    // ends. The lookups cannot give null: only chats found in pins got here.
    std::stable_sort(pinned.begin(), pinned.end(), [&](const Entry& a, const Entry& b) {
        const int byPin = comparePinnedMeta(*pins.value(chats.at(a.source).chatId),
                                            *pins.value(chats.at(b.source).chatId));
        return byPin != 0 ? byPin < 0 : a.date > b.date;
    });
    std::stable_sort(rest.begin(), rest.end(), newestFirst);

    // The two preferences as a consistent order: a pairwise rule that looks at unread marks
    // alone would rank a < b < c < a for some three chats, which no sort can honour.
    if (preferences.prioritizePersonalUnread) {
        std::vector<size_t> unreadPlaces;
        for (size_t i = 0; i < rest.size(); ++i)
            if (rest[i].unread) unreadPlaces.push_back(i);
        regroup(rest, unreadPlaces, [](const Entry& e) { return !e.channel; });
    }
    // Runs on the places left by the step above and swaps channels only with channels, so personal
    // chats brought forward stay ahead.
    if (preferences.prioritizeUnmutedUnreadChannels) {
        std::vector<size_t> channelPlaces;
        for (size_t i = 0; i < rest.size(); ++i)
            if (rest[i].unread && rest[i].channel) channelPlaces.push_back(i);
        regroup(rest, channelPlaces, [](const Entry& e) { return !e.muted; });
    }

    QList<ChatEntity> sorted;
    sorted.reserve(chats.size());
    for (const Entry& entry : pinned) {
        // Each source index occurs in exactly one entry, so no chat is moved from twice.
        sorted.append(std::move(chats[entry.source]));
        sorted.last().isPinned = true;
    }
    for (const Entry& entry : rest) {
        sorted.append(std::move(chats[entry.source]));
        sorted.last().isPinned = false;
    }
    return sorted;
}

void moveChat(QList<ChatEntity>& chats, qsizetype from, qsizetype to) {
    static_assert(QTypeInfo<ChatEntity>::isRelocatable);
    Q_ASSERT(from >= 0 && from < chats.size() && to >= 0 && to < chats.size());
    if (from == to) return;
    // data() detaches a shared list first, so the raw moves below cannot disturb another copy.
    ChatEntity* const data = chats.data();
    // Raw bytes rather than a ChatEntity: no destructor runs on them, and ownership returns to the
    // list with the last copy. From 1 to 3, A B C D becomes A C D B.
    alignas(ChatEntity) unsigned char held[sizeof(ChatEntity)];
    std::memcpy(held, static_cast<const void*>(data + from), sizeof(ChatEntity));
    if (from < to) {
        std::memmove(static_cast<void*>(data + from), static_cast<const void*>(data + from + 1),
                     size_t(to - from) * sizeof(ChatEntity));
    } else {
        std::memmove(static_cast<void*>(data + to + 1), static_cast<const void*>(data + to),
                     size_t(from - to) * sizeof(ChatEntity));
    }
    std::memcpy(static_cast<void*>(data + to), held, sizeof(ChatEntity));
}
