/*
 * Wraps each message operation in a small class with a single call method, so that a caller
 * depends on one operation and not on the whole repository. The macro generates the classes whose
 * operation takes one argument; UploadFileUseCase is written out because its operation takes
 * three. The classes share the repository they are given and keep no other state.
 */
#pragma once

#include <memory>
#include <utility>

#include "domain/messages/repositories/messages_repository.h"

// One use case per repository operation; each hands its arguments through and its result back.

#define CORVALUND_MESSAGES_USE_CASE(Name, Result, Request, operation)     \
    class Name {                                                          \
    public:                                                               \
        explicit Name(std::shared_ptr<MessagesRepository> repository)     \
            : m_repository(std::move(repository)) {}                      \
        /* The repository is held until the operation ends. */            \
        QCoro::Task<Result> call(Request request) const {                 \
            const auto repository = m_repository;                         \
            co_return co_await repository->operation(std::move(request)); \
        }                                                                 \
                                                                          \
    private:                                                              \
        std::shared_ptr<MessagesRepository> m_repository;                 \
    };

// This first line, for example, yields a class GetMessagesUseCase whose call takes a
// MessagesRequestEntity and awaits getMessages on the repository. A result of void gives
// QCoro::Task<void>, the same type as QCoro::Task<>. The preprocessor splits arguments at commas,
// so a type with a comma between its angle brackets would need an alias first.
CORVALUND_MESSAGES_USE_CASE(GetMessagesUseCase, MessagesResponseEntity, MessagesRequestEntity,
                            getMessages)
CORVALUND_MESSAGES_USE_CASE(GetMessageByIdUseCase, SingleMessageResponseEntity,
                            SingleMessageRequestEntity, getMessageById)
CORVALUND_MESSAGES_USE_CASE(SendMessageUseCase, void, SendMessageRequestEntity, sendMessage)
CORVALUND_MESSAGES_USE_CASE(UpdateMessageUseCase, UpdateMessageResponseEntity,
                            UpdateMessageRequestEntity, updateMessage)
CORVALUND_MESSAGES_USE_CASE(DeleteMessageUseCase, DeleteMessageResponseEntity,
                            DeleteMessageRequestEntity, deleteMessage)
CORVALUND_MESSAGES_USE_CASE(UpdateMessagesFlagsUseCase, void, UpdateMessagesFlagsRequestEntity,
                            updateMessagesFlags)
CORVALUND_MESSAGES_USE_CASE(UpdateMessagesFlagsNarrowUseCase,
                            UpdateMessagesFlagsNarrowResponseEntity,
                            UpdateMessagesFlagsNarrowRequestEntity, updateMessagesFlagsNarrow)
CORVALUND_MESSAGES_USE_CASE(AddEmojiReactionUseCase, EmojiReactionResponseEntity,
                            EmojiReactionRequestEntity, addEmojiReaction)
CORVALUND_MESSAGES_USE_CASE(RemoveEmojiReactionUseCase, EmojiReactionResponseEntity,
                            EmojiReactionRequestEntity, removeEmojiReaction)
CORVALUND_MESSAGES_USE_CASE(GetMessageReadersUseCase, QList<UserEntity>, qint64, getMessageReaders)

#undef CORVALUND_MESSAGES_USE_CASE

class UploadFileUseCase {
public:
    explicit UploadFileUseCase(std::shared_ptr<MessagesRepository> repository)
        : m_repository(std::move(repository)) {}
    // All arguments are taken by value, so they live in the coroutine's frame and stay valid while
    // the upload is suspended, even after the caller's own variables are gone.
    QCoro::Task<UploadFileResponseEntity> call(UploadFileRequestEntity request,
                                               std::shared_ptr<CancelToken> cancelToken,
                                               UploadProgress onProgress) const {
        // The local copy keeps the repository alive across the co_await even if this use case is
        // destroyed meanwhile; reading m_repository after a suspension would not give that.
        const auto repository = m_repository;
        co_return co_await repository->uploadFile(std::move(request), std::move(cancelToken),
                                                  std::move(onProgress));
    }

private:
    std::shared_ptr<MessagesRepository> m_repository;
};
