/*
 * Gives callers one small object per folder, membership or pin operation, so that they depend on a
 * single call() instead of a whole repository. Such a call() is a plain function: it invokes the
 * repository at once, then passes the resulting task to all_chats_detail::holding together with a
 * copy of the shared pointer. The caller awaits the task that holding returns, and results and
 * exceptions travel back through it. The objects keep no state besides the pointer, which must not
 * be null because call() dereferences it without a test.
 */
#pragma once

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <utility>

#include "domain/all_chats/repositories/folder_membership_repository.h"
#include "domain/all_chats/repositories/folder_repository.h"
#include "domain/all_chats/repositories/pinned_chats_repository.h"

// One operation each, forwarded to the repository operation of the same meaning.

namespace all_chats_detail {
// Awaits a repository operation with the repository kept alive by the frame, so the use case
// may go away while the operation runs.
template <typename Repository, typename T>
QCoro::Task<T> holding([[maybe_unused]] std::shared_ptr<Repository> repository,
                       QCoro::Task<T> operation) {
    // The repository parameter is never read; its copy in the coroutine frame is what counts. A
    // plain function returning `operation` would drop that copy on return, while the operation
    // might still be running. For Task<> the type T is void, and co_return accepts the void result
    // of the await. An exception from the operation is rethrown here and passes on to whoever
    // awaits the outer task.
    co_return co_await operation;
}
}  // namespace all_chats_detail

class AddFolderUseCase {
public:
    explicit AddFolderUseCase(std::shared_ptr<FolderRepository> repository)
        : m_repository(std::move(repository)) {}
    QCoro::Task<FolderEntity> call(CreateFolderEntity request) const {
        // The pointer is copied, not moved, so the same use case can be called again. The request
        // is moved, since call() owns it by value and needs it no further. Both arguments read
        // m_repository and neither changes it, so their order of evaluation does not matter.
        return all_chats_detail::holding(m_repository, m_repository->addFolder(std::move(request)));
    }

private:
    std::shared_ptr<FolderRepository> m_repository;
};

class GetFoldersUseCase {
public:
    explicit GetFoldersUseCase(std::shared_ptr<FolderRepository> repository)
        : m_repository(std::move(repository)) {}
    // Not a pure read: it also rewrites the local rows of this organization, so passing the wrong
    // id changes stored data as well as the result.
    QCoro::Task<QList<FolderEntity>> call(qint64 organizationId) const {
        return all_chats_detail::holding(m_repository, m_repository->getFolders(organizationId));
    }

private:
    std::shared_ptr<FolderRepository> m_repository;
};

class UpdateFolderUseCase {
public:
    explicit UpdateFolderUseCase(std::shared_ptr<FolderRepository> repository)
        : m_repository(std::move(repository)) {}
    QCoro::Task<FolderEntity> call(UpdateFolderEntity request) const {
        return all_chats_detail::holding(m_repository,
                                         m_repository->updateFolder(std::move(request)));
    }

private:
    std::shared_ptr<FolderRepository> m_repository;
};

class DeleteFolderUseCase {
public:
    explicit DeleteFolderUseCase(std::shared_ptr<FolderRepository> repository)
        : m_repository(std::move(repository)) {}
    // There is no result to inspect. Completion without an exception is the only sign of success,
    // so a caller that does not await the task misses a failure.
    QCoro::Task<> call(DeleteFolderEntity request) const {
        return all_chats_detail::holding(m_repository,
                                         m_repository->deleteFolder(std::move(request)));
    }

private:
    std::shared_ptr<FolderRepository> m_repository;
};

class SetFoldersForChatUseCase {
public:
    explicit SetFoldersForChatUseCase(std::shared_ptr<FolderMembershipRepository> repository)
        : m_repository(std::move(repository)) {}
    // The list is the full wanted set, not an addition: for a chat in folders A and B, passing B
    // and C asks for A to be dropped and C to be added.
    QCoro::Task<> call(qint64 chatId, QList<QString> folderUuids) const {
        return all_chats_detail::holding(
            m_repository, m_repository->setFoldersForChat(chatId, std::move(folderUuids)));
    }

private:
    std::shared_ptr<FolderMembershipRepository> m_repository;
};

class GetFolderIdsForChatUseCase {
public:
    explicit GetFolderIdsForChatUseCase(std::shared_ptr<FolderMembershipRepository> repository)
        : m_repository(std::move(repository)) {}
    // The cost varies: a cached answer is local, while an uncached one involves a question to
    // every folder.
    QCoro::Task<QList<QString>> call(qint64 chatId) const {
        return all_chats_detail::holding(m_repository, m_repository->getFolderIdsForChat(chatId));
    }

private:
    std::shared_ptr<FolderMembershipRepository> m_repository;
};

class GetAllFoldersItemsUseCase {
public:
    explicit GetAllFoldersItemsUseCase(std::shared_ptr<FolderMembershipRepository> repository)
        : m_repository(std::move(repository)) {}
    QCoro::Task<QList<FolderItemEntity>> call() const {
        return all_chats_detail::holding(m_repository, m_repository->getAllFoldersItems());
    }

private:
    std::shared_ptr<FolderMembershipRepository> m_repository;
};

// Registered for the chat list; it has no operation.
class GetMembersForFolderUseCase {
public:
    explicit GetMembersForFolderUseCase(std::shared_ptr<FolderMembershipRepository> repository)
        : m_repository(std::move(repository)) {}

private:
    std::shared_ptr<FolderMembershipRepository> m_repository;
};

// Registered for the chat list; it has no operation.
class RemoveAllMembershipsForFolderUseCase {
public:
    explicit RemoveAllMembershipsForFolderUseCase(
        std::shared_ptr<FolderMembershipRepository> repository)
        : m_repository(std::move(repository)) {}

private:
    std::shared_ptr<FolderMembershipRepository> m_repository;
};

class GetPinnedChatsUseCase {
public:
    explicit GetPinnedChatsUseCase(std::shared_ptr<PinnedChatsRepository> repository)
        : m_repository(std::move(repository)) {}
    QCoro::Task<QList<PinnedChatEntity>> call(QString folderUuid) const {
        return all_chats_detail::holding(m_repository,
                                         m_repository->getPinnedChats(std::move(folderUuid)));
    }

private:
    std::shared_ptr<PinnedChatsRepository> m_repository;
};

class PinChatUseCase {
public:
    explicit PinChatUseCase(std::shared_ptr<PinnedChatsRepository> repository)
        : m_repository(std::move(repository)) {}
    // May change folder membership as well as pins, so views of the folder's items can be out of
    // date afterwards.
    QCoro::Task<> call(qint64 chatId, QString folderUuid) const {
        return all_chats_detail::holding(m_repository,
                                         m_repository->pinChat(chatId, std::move(folderUuid)));
    }

private:
    std::shared_ptr<PinnedChatsRepository> m_repository;
};

class UnpinChatUseCase {
public:
    explicit UnpinChatUseCase(std::shared_ptr<PinnedChatsRepository> repository)
        : m_repository(std::move(repository)) {}
    // Completing normally does not prove that a pin was removed, because a chat outside the folder
    // is passed over silently.
    QCoro::Task<> call(qint64 chatId, QString folderUuid) const {
        return all_chats_detail::holding(m_repository,
                                         m_repository->unpinChat(chatId, std::move(folderUuid)));
    }

private:
    std::shared_ptr<PinnedChatsRepository> m_repository;
};

class UpdatePinnedChatOrderUseCase {
public:
    explicit UpdatePinnedChatOrderUseCase(std::shared_ptr<PinnedChatsRepository> repository)
        : m_repository(std::move(repository)) {}
    // The first argument names the folder item, not the chat as in pinning and unpinning. Both
    // uuids are QStrings, so swapping them would still compile.
    QCoro::Task<> call(QString folderItemUuid, QString folderUuid, qint64 orderIndex) const {
        return all_chats_detail::holding(
            m_repository, m_repository->updatePinnedChatOrder(std::move(folderItemUuid),
                                                              std::move(folderUuid), orderIndex));
    }

private:
    std::shared_ptr<PinnedChatsRepository> m_repository;
};
