/*
 * Holds the live connections in one list and keeps it in step with the organizations that have a
 * stored credential. init() and ensureAllConnections() read those organizations and handle them
 * one by one through addConnection() and ensureConnection(), which create, replace and start
 * connections. These methods are coroutines, so at each co_await the list may change or the
 * service may be destroyed. They therefore hold connections by shared_ptr, and check a QPointer to
 * the service before going on with its members.
 */
#include "services/real_time/multi_polling_service.h"

#include <QPointer>
#include <QSet>

#include "core/http_interceptors/rejected_credential_handler.h"
#include "core/utils/helpers.h"
#include "data/real_time_events/real_time_logging.h"
#include "domain/organizations/organizations_use_cases.h"
#include "services/real_time/real_time_connection_factory.h"
#include "services/token_storage/token_use_cases.h"

MultiPollingService::MultiPollingService(
    std::shared_ptr<GetAllOrganizationsUseCase> getAllOrganizations,
    std::shared_ptr<GetTokenUseCase> getToken, std::shared_ptr<GetCsrftokenUseCase> getCsrftoken,
    std::shared_ptr<GetSessionIdUseCase> getSessionId,
    std::shared_ptr<RealTimeConnectionFactory> connectionFactory,
    std::shared_ptr<UpdateOrganizationMeetingUrlUseCase> updateMeetingUrl,
    std::shared_ptr<UpdateStreamSettingsUseCase> updateStreamSettings,
    std::shared_ptr<RealTimeService> events, std::shared_ptr<Sleeper> sleeper,
    std::shared_ptr<RandomSource> random, std::shared_ptr<ServerEmojiNames> emojiNames,
    QObject* parent)
    : QObject(parent)
    , m_getAllOrganizations(std::move(getAllOrganizations))
    , m_getToken(std::move(getToken))
    , m_getCsrftoken(std::move(getCsrftoken))
    , m_getSessionId(std::move(getSessionId))
    , m_connectionFactory(std::move(connectionFactory))
    , m_updateMeetingUrl(std::move(updateMeetingUrl))
    , m_updateStreamSettings(std::move(updateStreamSettings))
    , m_events(std::move(events))
    , m_sleeper(std::move(sleeper))
    , m_random(std::move(random))
    , m_emojiNames(std::move(emojiNames)) {}

MultiPollingService::~MultiPollingService() = default;

// Gives a shared_ptr copy, so a caller can keep the connection across a co_await even if the list
// drops it; nullptr when the organization has none.
std::shared_ptr<RealTimeConnection> MultiPollingService::connection(qint64 organizationId) const {
    for (const auto& connection : m_connections) {
        if (connection->organizationId() == organizationId) return connection;
    }
    return nullptr;
}

QCoro::Task<> MultiPollingService::init() {
    // Turns null when the service is destroyed during a wait; the loop tests it before each call
    // on the service.
    const QPointer<MultiPollingService> self(this);
    const QList<OrganizationEntity> organizations = co_await fetchAuthorizedOrganizations();
    for (const OrganizationEntity& organization : organizations) {
        if (!self) co_return;
        co_await addConnection(organization.id, organization.baseUrl);
    }
}

std::shared_ptr<RealTimeConnection> MultiPollingService::createConnection(qint64 organizationId,
                                                                          const QString& baseUrl) {
    // The three queue use cases are built for this address, while the remaining collaborators are
    // shared by all connections.
    auto connection = std::make_shared<RealTimeConnection>(
        organizationId, baseUrl, m_connectionFactory->createRegisterQueueUseCase(baseUrl),
        m_connectionFactory->createGetEventsByQueueIdUseCase(baseUrl),
        m_connectionFactory->createDeleteQueueUseCase(baseUrl), m_updateMeetingUrl,
        m_updateStreamSettings, m_events, m_sleeper, m_random, m_emojiNames);
    // The connection emits its events on a later turn of the event loop already; its statuses
    // it emits at once, and they are queued here, so a listener never runs inside the
    // connection's own work and still hears what a connection said just before it went away.
    connect(connection.get(), &RealTimeConnection::connectionStatusStream, this,
            &MultiPollingService::connectionStatusStream, Qt::QueuedConnection);
    return connection;
}

// Replaces in place, so the order holds: with organizations 1, 2, 3 listed, a new connection for 2
// takes the second position. An unknown id goes to the end.
void MultiPollingService::put(std::shared_ptr<RealTimeConnection> connection) {
    for (auto& existing : m_connections) {
        if (existing->organizationId() == connection->organizationId()) {
            existing = std::move(connection);
            return;
        }
    }
    m_connections.append(std::move(connection));
}

QCoro::Task<> MultiPollingService::addConnection(qint64 organizationId, QString baseUrl) {
    // This copy keeps the old connection alive after put() has overwritten its entry, until its
    // stop has ended.
    const auto replaced = connection(organizationId);
    // One organization has one queue at a time: a connection that is up, or still registering,
    // is left to go on (start-up and the sign-in check may both ask at once).
    if (replaced && (replaced->isActive() || replaced->isStarting())) co_return;
    const auto fresh = createConnection(organizationId, baseUrl);
    // Listed before the first wait, so a call arriving while the old connection stops finds this
    // one and not the old one.
    put(fresh);
    // Awaited before the start below, so the old connection has finished stopping before the new
    // one begins.
    if (replaced) co_await replaced->stop();
    // A later addConnection may have replaced this one meanwhile; a stopped connection does not
    // start.
    co_await fresh->start();
}

QCoro::Task<> MultiPollingService::ensureConnection(qint64 organizationId, QString baseUrl) {
    const QPointer<MultiPollingService> self(this);
    const auto existing = connection(organizationId);
    if (existing) {
        if (existing->isStarting()) co_return;
        // The check may suspend for a while, hence the test of self right after it. A connection
        // that passes is kept as it is.
        const bool alive = co_await existing->checkConnection();
        if (alive || !self) co_return;
        // The replacement goes to the address the failing connection used; the baseUrl argument
        // counts only when no connection is listed.
        baseUrl = existing->baseUrl();
        // Taken off the list first, because addConnection() returns early if it finds a connection
        // that still reports itself active.
        co_await closeConnection(organizationId);
        if (!self) co_return;
    }
    co_await addConnection(organizationId, baseUrl);
}

QCoro::Task<> MultiPollingService::ensureAllConnections() {
    const QPointer<MultiPollingService> self(this);
    const QList<OrganizationEntity> organizations = co_await fetchAuthorizedOrganizations();
    if (!self) co_return;
    QSet<qint64> signedIn;
    for (const OrganizationEntity& organization : organizations) signedIn.insert(organization.id);
    // Ids are collected before anything is closed, because closeConnection() removes entries from
    // the list this loop walks. With 1, 2, 3 listed and 1, 3 authorized, it holds just 2.
    QList<qint64> signedOut;
    for (const auto& existing : std::as_const(m_connections)) {
        if (!signedIn.contains(existing->organizationId()))
            signedOut.append(existing->organizationId());
    }
    for (qint64 organizationId : signedOut) {
        qCDebug(lcRealTime) << "Closing the connection of signed-out organization"
                            << organizationId;
        co_await closeConnection(organizationId);
        if (!self) co_return;
    }
    // Runs after the closings, one organization at a time; the next check waits until the previous
    // one has ended.
    for (const OrganizationEntity& organization : organizations) {
        co_await ensureConnection(organization.id, organization.baseUrl);
        if (!self) co_return;
    }
}

QCoro::Task<> MultiPollingService::closeConnection(qint64 organizationId) {
    std::shared_ptr<RealTimeConnection> removed;
    for (qsizetype i = 0; i < m_connections.size(); ++i) {
        if (m_connections[i]->organizationId() == organizationId) {
            // Removed before the stop is awaited, so connection() no longer finds it during that
            // wait and a new one can be added for the same id.
            removed = m_connections.takeAt(i);
            break;
        }
    }
    // The local keeps the connection alive until its stop has ended.
    if (removed) co_await removed->stop();
}

QCoro::Task<> MultiPollingService::deleteConnection(qint64 organizationId) {
    // The entry stays in the list, but another call may replace it during the stop; this copy
    // keeps the connection alive until then.
    const auto existing = connection(organizationId);
    if (existing) co_await existing->stop();
}

void MultiPollingService::retryAllNow() {
    // Walks the live list without a copy, so retryNow() must not add or remove connections within
    // the same call.
    for (const auto& connection : std::as_const(m_connections)) connection->retryNow();
}

QCoro::Task<QList<OrganizationEntity>> MultiPollingService::fetchAuthorizedOrganizations() {
    const QPointer<MultiPollingService> self(this);
    // A local copy, so the use case outlives its own read even if the service is destroyed
    // meanwhile.
    const auto getAll = m_getAllOrganizations;
    auto read = getAll->call();
    const QList<OrganizationEntity> organizations = co_await read;
    QList<OrganizationEntity> authorized;
    for (const OrganizationEntity& organization : organizations) {
        // isAuthorized() reads members, so the service must still exist here. If it is gone, the
        // part gathered so far is returned, and both callers test their own pointer before using
        // it.
        if (!self) co_return authorized;
        if (co_await isAuthorized(organization.baseUrl)) authorized.append(organization);
    }
    co_return authorized;
}

QCoro::Task<bool> MultiPollingService::isAuthorized(QString baseUrl) {
    // Its credential is on its way out: a queue registered now would outlive the sign-out.
    if (serversBeingSignedOut().contains(normalizeServerAddress(baseUrl))) co_return false;
    // All three are copied before the first wait, and nothing after it touches a member, so the
    // service may go away during the reads.
    const auto getToken = m_getToken;
    const auto getCsrftoken = m_getCsrftoken;
    const auto getSessionId = m_getSessionId;
    auto tokenRead = getToken->call(baseUrl);
    const std::optional<QString> token = co_await tokenRead;
    auto csrfRead = getCsrftoken->call(baseUrl);
    const std::optional<QString> csrftoken = co_await csrfRead;
    auto sessionRead = getSessionId->call(baseUrl);
    const std::optional<QString> sessionId = co_await sessionRead;
    // A token that is not blank is enough by itself. Otherwise both cookies are needed: a token of
    // spaces with a CSRF token but no session id gives false.
    if (token && !token->trimmed().isEmpty()) co_return true;
    co_return csrftoken && !csrftoken->isEmpty() && sessionId && !sessionId->isEmpty();
}
