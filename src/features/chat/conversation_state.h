#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <variant>

#include "core/utils/ordered_id_set.h"
#include "domain/messages/entities/editing_attachment.h"
#include "domain/messages/entities/message_entity.h"
#include "domain/messages/entities/messages_request_entity.h"
#include "domain/messages/entities/messages_response_entity.h"
#include "domain/messages/entities/upload_file_entity.h"
#include "domain/users/entities/user_entity.h"

// An entry of the composer's attachments: an upload under way or a finished one.
using ConversationUpload = std::variant<UploadingFileEntity, UploadedFileEntity>;

inline const UploadFileEntity& uploadFileOf(const ConversationUpload& upload) {
    return std::visit([](const UploadFileEntity& file) -> const UploadFileEntity& { return file; },
                      upload);
}

// The fields both conversation states share: the loaded messages with their bounds and paging
// marks, the read marks not yet sent, the composer's attachments, the edit of a message and the
// mention suggestions. ChatState and ChannelChatState add their own.
struct ConversationState {
    // Oldest first, in id order; changed only through the holder's message model.
    QList<MessageEntity> messages;
    bool isMessagePending = false;
    bool isLoadingMore = false;
    bool isFoundOldestMessage = false;
    bool isFoundNewestMessage = false;
    std::optional<qint64> lastMessageId;
    std::optional<qint64> firstMessageId;
    // Marked read here, not yet told to the server; lives as long as the holder.
    OrderedIdSet pendingReadIds;
    QList<ConversationUpload> uploadedFiles;
    std::optional<QString> uploadFileError;
    std::optional<QString> uploadFileErrorName;
    QList<EditingAttachment> editingAttachments;
    bool isEdited = false;
    bool showMentionPopup = false;
    // All users of the organization, for mentions.
    QList<UserEntity> suggestedMentions;
    bool isSuggestionsPending = false;
    QList<UserEntity> filteredSuggestedMentions;
    std::optional<qint64> myUserId;
};

// The names the message records landed with, read under the names the conversation uses.
namespace conversation_terms {
inline bool foundOldest(const MessagesResponseEntity& page) {
    return page.reachedOldest;
}
inline bool foundNewest(const MessagesResponseEntity& page) {
    return page.reachedNewest;
}
inline bool isMeMessage(const MessageEntity& message) {
    return message.isMeAction;
}
inline qint64 recipientId(const MessageEntity& message) {
    return message.recipientKey;
}
inline void setMessageIds(MessagesRequestEntity& request, QList<qint64> ids) {
    request.idList = std::move(ids);
}
}  // namespace conversation_terms
