/*
 * Callable wrappers between state holders and UsersRepository. Each one shares ownership of the
 * repository, passes its argument on and returns the repository's task directly, so results and
 * exceptions arrive unaltered. They hold no other state, which lets one instance serve repeated
 * calls. The repository given to a constructor must not be null, because it is dereferenced
 * without a check.
 */
#pragma once

#include <QCoroTask>

#include <memory>
#include <utility>

#include "domain/users/repositories/users_repository.h"

// Each use case runs one repository operation; state holders call these.
class GetUsersUseCase {
public:
    explicit GetUsersUseCase(std::shared_ptr<UsersRepository> repository)
        : m_repository(std::move(repository)) {}

    // Moves the request on, which avoids another copy of the optional id list.
    QCoro::Task<QList<UserEntity>> call(UsersRequestEntity request) const {
        return m_repository->getUsers(std::move(request));
    }

private:
    std::shared_ptr<UsersRepository> m_repository;
};

// Looks up one user by bare id; no request entity is involved.
class GetUserByIdUseCase {
public:
    explicit GetUserByIdUseCase(std::shared_ptr<UsersRepository> repository)
        : m_repository(std::move(repository)) {}

    QCoro::Task<UserEntity> call(qint64 userId) const { return m_repository->getUserById(userId); }

private:
    std::shared_ptr<UsersRepository> m_repository;
};

// Takes no id: which user is meant is left to the repository.
class GetOwnUserUseCase {
public:
    explicit GetOwnUserUseCase(std::shared_ptr<UsersRepository> repository)
        : m_repository(std::move(repository)) {}

    QCoro::Task<UserEntity> call() const { return m_repository->getOwnUser(); }

private:
    std::shared_ptr<UsersRepository> m_repository;
};

class GetUserStatusUseCase {
public:
    explicit GetUserStatusUseCase(std::shared_ptr<UsersRepository> repository)
        : m_repository(std::move(repository)) {}

    // The request holds a single integer, so it is copied; moving would gain nothing.
    QCoro::Task<UserStatusEntity> call(UserStatusRequestEntity request) const {
        return m_repository->getUserStatus(request);
    }

private:
    std::shared_ptr<UsersRepository> m_repository;
};

class UpdateMyStatusUseCase {
public:
    explicit UpdateMyStatusUseCase(std::shared_ptr<UsersRepository> repository)
        : m_repository(std::move(repository)) {}

    // The three optional strings are moved on. Awaiting the task is the way to learn of a failure,
    // since it carries no value.
    QCoro::Task<> call(UpdateMyStatusRequestEntity request) const {
        return m_repository->updateMyStatus(std::move(request));
    }

private:
    std::shared_ptr<UsersRepository> m_repository;
};

class GetUserPresenceUseCase {
public:
    explicit GetUserPresenceUseCase(std::shared_ptr<UsersRepository> repository)
        : m_repository(std::move(repository)) {}

    // Wraps the id so callers need not build the request: call(7) sends
    // UserPresenceRequestEntity{7}.
    QCoro::Task<UserPresenceResponseEntity> call(qint64 userId) const {
        return m_repository->getUserPresence(UserPresenceRequestEntity{userId});
    }

private:
    std::shared_ptr<UsersRepository> m_repository;
};

// Fetches the whole organization's presences in one operation, in contrast to
// GetUserPresenceUseCase, which asks for a single user.
class GetAllPresencesUseCase {
public:
    explicit GetAllPresencesUseCase(std::shared_ptr<UsersRepository> repository)
        : m_repository(std::move(repository)) {}

    QCoro::Task<PresencesResponseEntity> call() const { return m_repository->getAllPresences(); }

private:
    std::shared_ptr<UsersRepository> m_repository;
};

// Also used through PresenceTargets, where each target carries its own instance. The repository
// given at construction therefore decides which organization receives the report.
class UpdatePresenceUseCase {
public:
    explicit UpdatePresenceUseCase(std::shared_ptr<UsersRepository> repository)
        : m_repository(std::move(repository)) {}

    // The caller has to carry the returned id into its next request; nothing is remembered here
    // between calls.
    QCoro::Task<UpdatePresenceResponseEntity> call(UpdatePresenceRequestEntity request) const {
        return m_repository->updatePresence(request);
    }

private:
    std::shared_ptr<UsersRepository> m_repository;
};

class GetSubscribedChannelsUseCase {
public:
    explicit GetSubscribedChannelsUseCase(std::shared_ptr<UsersRepository> repository)
        : m_repository(std::move(repository)) {}

    // Yields subscription entities, whereas GetChannelByIdUseCase yields a response entity for one
    // channel.
    QCoro::Task<QList<SubscriptionEntity>> call() const {
        return m_repository->getSubscribedChannels();
    }

private:
    std::shared_ptr<UsersRepository> m_repository;
};

class GetTopicsUseCase {
public:
    explicit GetTopicsUseCase(std::shared_ptr<UsersRepository> repository)
        : m_repository(std::move(repository)) {}

    // The id is a channel's, passed through unchecked.
    QCoro::Task<QList<TopicEntity>> call(qint64 channelId) const {
        return m_repository->getChannelTopics(channelId);
    }

private:
    std::shared_ptr<UsersRepository> m_repository;
};

class GetChannelByIdUseCase {
public:
    explicit GetChannelByIdUseCase(std::shared_ptr<UsersRepository> repository)
        : m_repository(std::move(repository)) {}

    // Returns the response entity as it is, so the caller unpacks the channel from it.
    QCoro::Task<ChannelByIdResponseEntity> call(ChannelByIdRequestEntity request) const {
        return m_repository->getChannelById(request);
    }

private:
    std::shared_ptr<UsersRepository> m_repository;
};

class GetChannelMembersUseCase {
public:
    explicit GetChannelMembersUseCase(std::shared_ptr<UsersRepository> repository)
        : m_repository(std::move(repository)) {}

    // Like the channel lookup, this leaves the response entity for the caller to unpack.
    QCoro::Task<ChannelMembersResponseEntity> call(ChannelMembersRequestEntity request) const {
        return m_repository->getChannelMembers(request);
    }

private:
    std::shared_ptr<UsersRepository> m_repository;
};

class UpdateSubscriptionSettingsUseCase {
public:
    explicit UpdateSubscriptionSettingsUseCase(std::shared_ptr<UsersRepository> repository)
        : m_repository(std::move(repository)) {}

    // The request is moved on, so the parameter must not be read after this call.
    QCoro::Task<UpdateSubscriptionResponseEntity> call(
        UpdateSubscriptionRequestEntity request) const {
        return m_repository->updateSubscriptionSettings(std::move(request));
    }

private:
    std::shared_ptr<UsersRepository> m_repository;
};
