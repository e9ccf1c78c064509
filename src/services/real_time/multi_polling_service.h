#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>

#include "domain/organizations/entities/organization_entity.h"
#include "domain/real_time_events/entities/connection_entity.h"
#include "services/real_time/real_time_connection.h"
#include "services/real_time/real_time_service.h"

class GetAllOrganizationsUseCase;
class GetCsrftokenUseCase;
class GetSessionIdUseCase;
class GetTokenUseCase;
class RandomSource;
class RealTimeConnectionFactory;
class ServerEmojiNames;
class Sleeper;
class UpdateOrganizationMeetingUrlUseCase;
class UpdateStreamSettingsUseCase;

// The app-wide set of live connections: one RealTimeConnection per signed-in organization. Each
// emits its events on the one RealTimeService given here (events()), where subscribers listen;
// their statuses it publishes again on connectionStatusStream, on a later turn of the event loop
// than the connection's own work that produced them, even when the connection is gone by then.
class MultiPollingService : public QObject {
    Q_OBJECT

public:
    MultiPollingService(std::shared_ptr<GetAllOrganizationsUseCase> getAllOrganizations,
                        std::shared_ptr<GetTokenUseCase> getToken,
                        std::shared_ptr<GetCsrftokenUseCase> getCsrftoken,
                        std::shared_ptr<GetSessionIdUseCase> getSessionId,
                        std::shared_ptr<RealTimeConnectionFactory> connectionFactory,
                        std::shared_ptr<UpdateOrganizationMeetingUrlUseCase> updateMeetingUrl,
                        std::shared_ptr<UpdateStreamSettingsUseCase> updateStreamSettings,
                        std::shared_ptr<RealTimeService> events,
                        std::shared_ptr<Sleeper> sleeper = nullptr,
                        std::shared_ptr<RandomSource> random = nullptr,
                        std::shared_ptr<ServerEmojiNames> emojiNames = nullptr,
                        QObject* parent = nullptr);
    ~MultiPollingService() override;

    // One connection per organization id, in the order the ids first arrived.
    const QList<std::shared_ptr<RealTimeConnection>>& connections() const { return m_connections; }
    std::shared_ptr<RealTimeConnection> connection(qint64 organizationId) const;
    // Where every connection emits its events.
    const std::shared_ptr<RealTimeService>& events() const { return m_events; }

    // addConnection for every signed-in organization, in the store's order, one after another.
    QCoro::Task<> init();
    // Creates, wires and starts the organization's connection unless an active one exists. A
    // connection it replaces (one still registering, or one that failed) is stopped first, so
    // two connections never emit events for one organization.
    QCoro::Task<> addConnection(qint64 organizationId, QString baseUrl);
    // Checks the organization's connection and replaces it when it is absent or failing; a
    // connection still registering, or pausing before it registers again, is left to go on.
    QCoro::Task<> ensureConnection(qint64 organizationId, QString baseUrl);
    // ensureConnection for every signed-in organization, in the store's order; closes first the
    // connections of organizations that are signed out or gone.
    QCoro::Task<> ensureAllConnections();
    // Removes the organization's connection and waits for its stop.
    QCoro::Task<> closeConnection(qint64 organizationId);
    // Stops the organization's connection, which stays listed (not active).
    QCoro::Task<> deleteConnection(qint64 organizationId);
    // Every connection pausing after failures tries again at once (RealTimeConnection::retryNow).
    void retryAllNow();

Q_SIGNALS:
    void connectionStatusStream(const ConnectionEntity& status);

private:
    QCoro::Task<QList<OrganizationEntity>> fetchAuthorizedOrganizations();
    QCoro::Task<bool> isAuthorized(QString baseUrl);
    std::shared_ptr<RealTimeConnection> createConnection(qint64 organizationId,
                                                         const QString& baseUrl);
    void put(std::shared_ptr<RealTimeConnection> connection);

    std::shared_ptr<GetAllOrganizationsUseCase> m_getAllOrganizations;
    std::shared_ptr<GetTokenUseCase> m_getToken;
    std::shared_ptr<GetCsrftokenUseCase> m_getCsrftoken;
    std::shared_ptr<GetSessionIdUseCase> m_getSessionId;
    std::shared_ptr<RealTimeConnectionFactory> m_connectionFactory;
    std::shared_ptr<UpdateOrganizationMeetingUrlUseCase> m_updateMeetingUrl;
    std::shared_ptr<UpdateStreamSettingsUseCase> m_updateStreamSettings;
    std::shared_ptr<RealTimeService> m_events;
    std::shared_ptr<Sleeper> m_sleeper;
    std::shared_ptr<RandomSource> m_random;
    std::shared_ptr<ServerEmojiNames> m_emojiNames;
    QList<std::shared_ptr<RealTimeConnection>> m_connections;
};
