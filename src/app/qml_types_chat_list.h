/*
 * Maps C++ classes of several features to QML names through wrapper structs that hold no data. The
 * singletons come from create functions, which return shared process-wide objects. Of the rest,
 * some can be instantiated by views, some only received, and the two chat state types are passed
 * as values.
 */
#pragma once

// The chat list views' C++ types, declared for the module Corvalund beside qml_types.h.

#include <QtQml/qqml.h>

#include "features/channel_chat/channel_chat_cubit.h"
#include "features/channel_chat/channel_members_info_cubit.h"
#include "features/chat_list/chat_list_model.h"
#include "features/chat_list/chat_list_views.h"
#include "features/chat_list/context_menu_slot.h"
#include "features/chat_list/message_preview.h"
#include "features/chat_list/topic_list_model.h"
#include "features/folders/folder_form.h"
#include "features/folders/select_folders_dialog_state.h"
#include "features/forwarding/forward_message_dialog.h"
#include "features/pins/pinned_chats_order.h"

class QJSEngine;
class QQmlEngine;

// The QML name is plural while the class is MessagePreview; views must use MessagePreviews.
struct MessagePreviewsForeign {
    Q_GADGET
    QML_FOREIGN(MessagePreview)
    QML_NAMED_ELEMENT(MessagePreviews)
    QML_SINGLETON

public:
    // QML recognises this exact signature and calls it instead of constructing the object. It has
    // to be public, and Q_GADGET leaves the access private, hence the specifier above.
    static MessagePreview* create(QQmlEngine*, QJSEngine*);
};

struct ChatListViewsForeign {
    Q_GADGET
    QML_FOREIGN(ChatListViews)
    QML_NAMED_ELEMENT(ChatListViews)
    QML_SINGLETON

public:
    static ChatListViews* create(QQmlEngine*, QJSEngine*);
};

struct ChatMenuSlotForeign {
    Q_GADGET
    QML_FOREIGN(ChatMenuSlot)
    QML_NAMED_ELEMENT(ChatMenuSlot)
    QML_SINGLETON

public:
    static ChatMenuSlot* create(QQmlEngine*, QJSEngine*);
};

struct TopicMenuSlotForeign {
    Q_GADGET
    QML_FOREIGN(TopicMenuSlot)
    QML_NAMED_ELEMENT(TopicMenuSlot)
    QML_SINGLETON

public:
    static TopicMenuSlot* create(QQmlEngine*, QJSEngine*);
};

struct ChatDialogSlotForeign {
    Q_GADGET
    QML_FOREIGN(ChatDialogSlot)
    QML_NAMED_ELEMENT(ChatDialogSlot)
    QML_SINGLETON

public:
    static ChatDialogSlot* create(QQmlEngine*, QJSEngine*);
};

struct TopicListModelForeign {
    Q_GADGET
    QML_FOREIGN(TopicListModel)
    QML_NAMED_ELEMENT(TopicListModel)
};

struct PinnedChatsOrderModelForeign {
    Q_GADGET
    QML_FOREIGN(PinnedChatsOrderModel)
    QML_NAMED_ELEMENT(PinnedChatsOrderModel)
};

struct SelectFoldersDialogStateForeign {
    Q_GADGET
    QML_FOREIGN(SelectFoldersDialogState)
    QML_NAMED_ELEMENT(SelectFoldersDialogState)
};

// Views can name this type, for a typed property for instance, but creating one in QML fails with
// the message below.
struct ChatListModelForeign {
    Q_GADGET
    QML_FOREIGN(ChatListModel)
    QML_NAMED_ELEMENT(ChatListModel)
    QML_UNCREATABLE("provided by the messenger view")
};

struct FolderFormForeign {
    Q_GADGET
    QML_FOREIGN(FolderForm)
    QML_NAMED_ELEMENT(FolderForm)
};

// QML sees this class as ForwardMessageDialogState, so a search for the C++ name alone misses its
// uses in views.
struct ForwardMessageDialogForeign {
    Q_GADGET
    QML_FOREIGN(ForwardMessageDialog)
    QML_NAMED_ELEMENT(ForwardMessageDialogState)
    QML_UNCREATABLE("provided by the root view")
};

// A value type, hence the lower-case QML name: views read it as a value rather than hold a pointer
// to an object.
struct ChannelMembersInfoStateForeign {
    Q_GADGET
    QML_FOREIGN(ChannelMembersInfoState)
    QML_VALUE_TYPE(channelMembersInfoState)
};

struct ChannelChatStateForeign {
    Q_GADGET
    QML_FOREIGN(ChannelChatState)
    QML_VALUE_TYPE(channelChatState)
};
