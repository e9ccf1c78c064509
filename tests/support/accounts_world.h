#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <memory>

#include "core/config/app_constants.h"
#include "core/http/http_client.h"
#include "core/http_adapters/http_client_factory.h"
#include "core/utils/app_logger.h"
#include "data/users/data_sources/users_remote_data_source_impl.h"
#include "data/users/repositories/users_repository_impl.h"
#include "features/organizations/organizations_cubit.h"
#include "features/profile/profile_cubit.h"
#include "real_time_world.h"
#include "services/organizations/organization_switcher_service.h"
#include "services/preferences/preferences_store.h"
#include "services/real_time/hub_presence_targets.h"

// The server's answer for the own user: a member with no avatar.
inline QJsonObject ownUserAnswer(qint64 userId, const QString& email, const QString& fullName,
                                 const QString& timezone = QStringLiteral("UTC")) {
    return {
        {"user_id", userId}, {"email", email},       {"full_name", fullName},     {"role", 400},
        {"is_admin", false}, {"is_owner", false},    {"is_guest", false},         {"is_bot", false},
        {"is_active", true}, {"timezone", timezone}, {"avatar_url", QJsonValue()}};
}

// One organization on a fake server of its own, answering as the server's API description
// does for the requests of the accounts feature; the own user has the given id.
struct Remote {
    FakeChatServer server;
    FakeEventQueues queues{server};
    QString name;
    qint64 id = 0;
    qint64 ownUserId = 0;

    explicit Remote(qint64 userId, const QString& name_) : name(name_), ownUserId(userId) {
        server.on("GET", "/api/v1/users/me",
                  FakeResponse::success(ownUserAnswer(userId, name + "@example.com", name)));
        server.onPattern(
            "GET", "/api/v1/users/[0-9]+/status", [text = "at " + name](const RecordedRequest&) {
                return FakeResponse::success({{"status", QJsonObject{{"status_text", text}}}});
            });
        server.on("POST", "/api/v1/users/me/presence",
                  FakeResponse::success(
                      {{"presence_last_update_id", 100 + userId}, {"presences", QJsonObject{}}}));
        server.on("POST", "/api/v1/users/me/status", FakeResponse::success());
        server.on("GET", "/api/v1/server_settings",
                  FakeResponse::success({{"realm_name", name},
                                         {"realm_uri", server.baseUrl()},
                                         {"realm_icon", "/icon-" + name + ".png"},
                                         {"zulip_version", "9.0"},
                                         {"external_authentication_methods", QJsonArray{}}}));
    }

    QString baseUrl() const { return server.baseUrl(); }
    QList<RecordedRequest> requestsTo(const QString& method, const QString& path) const {
        QList<RecordedRequest> out;
        for (const RecordedRequest& request : server.requests()) {
            if (request.method == method && request.path == path) out.append(request);
        }
        return out;
    }
};

// The accounts feature on real parts: the organizations table in a database file, credentials
// in the session's keyring, the preferences file, the main HTTP client following the selected
// organization, live connections in the hub; only the clock is fake. Build the Remotes first:
// servers must outlive the clients.
struct AccountsWorld {
    RealTimeWorld world;
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<UsersRepository> users;
    std::shared_ptr<MultiPollingService> hub = world.hub();
    // The profile's clock of periodic presence reports, apart from the connections' clock.
    std::shared_ptr<FakeSleeper> clock = std::make_shared<FakeSleeper>();
    bool clockHolds = (clock->setHolding(true), true);
    // The sign-in re-check after a switch: records the address it saw; fails while `refuse`.
    QStringList refreshedAddresses;
    bool refuse = false;
    std::shared_ptr<OrganizationSwitcherService> switcher;
    std::shared_ptr<ProfileCubit> profile;
    std::shared_ptr<OrganizationsCubit> organizations;

    AccountsWorld() {
        test_support::await(AppConstants::init(*PreferencesStore::shared()));
        http = HttpClientFactory().build(
            QString(), PreferencesStore::shared(), world.storage, std::make_shared<AppLogger>(),
            [] { return std::shared_ptr<RejectedCredentialHandler>(); });
        users = std::make_shared<UsersRepositoryImpl>(
            std::make_shared<UsersRemoteDataSourceImpl>(http));
        switcher = std::make_shared<OrganizationSwitcherService>(
            PreferencesStore::shared(), [this]() -> QCoro::Task<> {
                refreshedAddresses.append(AppConstants::baseUrl);
                if (refuse) throw std::runtime_error("sign-in check failed");
                co_return;
            });
        const auto hubRef = hub;
        profile = std::make_shared<ProfileCubit>(
            std::make_shared<GetOwnUserUseCase>(users),
            std::make_shared<UpdatePresenceUseCase>(users),
            std::make_shared<GetUserStatusUseCase>(users),
            std::make_shared<UpdateMyStatusUseCase>(users),
            std::make_shared<HubPresenceTargets>(
                [hubRef] { return hubRef; }, std::make_shared<PerOrganizationHttpClientFactory>(),
                world.storage),
            clock);
    }

    ~AccountsWorld() {
        if (organizations) organizations->close();
        profile->close();
        for (const auto& connection : hub->connections()) {
            try {
                test_support::await(hub->closeConnection(connection->organizationId()));
            } catch (...) {
            }
        }
    }

    void add(Remote& remote, const QString& name) {
        remote.id = world.addOrganization(remote.baseUrl(), name);
    }
    void signIn(Remote& remote) {
        world.signIn(remote.baseUrl(), remote.queues, QString::number(remote.ownUserId) + "@x",
                     "Key" + QString::number(remote.ownUserId));
    }
    // Makes the organization current as a finished sign-in leaves it.
    void select(const Remote& remote) {
        world.env.selectServer(remote.baseUrl());
        AppConstants::selectedOrganizationId = remote.id;
        PreferencesStore::shared()->setInt(QStringLiteral("selectedOrganizationId"), remote.id);
    }

    // Stores each remote under its name and signs in to it, in order; the first is current.
    void signInAll(const QList<Remote*>& remotes) {
        for (Remote* remote : remotes) {
            add(*remote, remote->name);
            signIn(*remote);
        }
        select(*remotes.constFirst());
    }

    OrganizationsCubit& startOrganizations() {
        organizations = std::make_shared<OrganizationsCubit>(OrganizationsCubit::Dependencies{
            std::make_shared<WatchOrganizationsUseCase>(world.organizations),
            std::make_shared<AddOrganizationUseCase>(world.organizations),
            std::make_shared<GetOrganizationSettingsUseCase>(world.organizations),
            std::make_shared<RemoveOrganizationUseCase>(world.organizations), switcher, hub,
            profile, PreferencesStore::shared(), world.storage});
        return *organizations;
    }

    // Waits for the watched list to show `count` organizations.
    bool listed(int count) {
        return QTest::qWaitFor([&] { return organizations->state().organizations.size() == count; },
                               20000);
    }
    // Waits for the organization's connection to hold a registered event queue.
    bool live(qint64 organizationId) {
        return QTest::qWaitFor(
            [&] {
                const auto connection = hub->connection(organizationId);
                return connection && connection->isActive() && connection->queueId();
            },
            20000);
    }
    int unread(qint64 organizationId) const {
        const auto organization = organizations->state().organization(organizationId);
        return organization ? static_cast<int>(organization->unreadMessages.size()) : -1;
    }
};

// Two organizations, each on a server of its own and signed in; the first ("alpha", own user 5)
// current, the second ("beta", own user 6) not. The servers outlive the world.
struct TwoOrganizations {
    Remote a{5, QStringLiteral("alpha")};
    Remote b{6, QStringLiteral("beta")};
    AccountsWorld w;

    TwoOrganizations() { w.signInAll({&a, &b}); }
};
