/*
 * Fetches the services, turns them into grid tiles and opens a chosen service's address.
 * loadServices() gives each fetch a number, and load() publishes its result only if the object
 * still exists, is not closed and that number is still the latest. State changes go through
 * publish(), which ignores a state equal to the current one.
 */
#include "features/velmora_services/velmora_services_cubit.h"

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include "core/utils/async_guard.h"
#include "features/velmora_services/services_grid.h"

namespace {
QVariantMap tileOf(const VelmoraServiceEntity& service, bool skeleton) {
    return {{QStringLiteral("name"), service.name},
            {QStringLiteral("description"), service.description},
            {QStringLiteral("serviceUrl"), service.serviceUrl},
            {QStringLiteral("icon"), service.icon},
            {QStringLiteral("skeleton"), skeleton}};
}
}  // namespace

QVariantList VelmoraServicesState::tiles() const {
    QVariantList tiles;
    switch (kind) {
        case Kind::initial:
        case Kind::loading:
            for (int i = 0; i < VelmoraServicesCubit::kPlaceholderCount; ++i)
                tiles.append(tileOf(VelmoraServiceEntity::fake(), true));
            break;
        case Kind::loaded:
            for (const VelmoraServiceEntity& service : services)
                tiles.append(tileOf(service, false));
            break;
        case Kind::error:
            break;
    }
    return tiles;
}

VelmoraServicesCubit::VelmoraServicesCubit(std::shared_ptr<GetServicesUseCase> getServices)
    : m_getServices(std::move(getServices)) {}

VelmoraServicesCubit::~VelmoraServicesCubit() {
    close();
}

void VelmoraServicesCubit::loadServices() {
    if (m_closed) return;
    // An older fetch is not cancelled; its result is dropped. If fetch 1 is running and a second
    // call raises m_generation to 2, fetch 1 finds 1 != 2 when it resumes.
    fireAndForget(load(++m_generation), "VelmoraServicesCubit.loadServices");
}

QCoro::Task<> VelmoraServicesCubit::load(quint64 generation) {
    publish({VelmoraServicesState::Kind::loading, {}});
    QPointer<VelmoraServicesCubit> self(this);
    const std::shared_ptr<GetServicesUseCase> getServices = m_getServices;
    // Starts as the error state, so the catch block has nothing to set.
    VelmoraServicesState next{VelmoraServicesState::Kind::error, {}};
    try {
        QList<VelmoraServiceEntity> services = co_await getServices->call();
        next = {VelmoraServicesState::Kind::loaded, std::move(services)};
    } catch (...) {
        // Any failure is the error state; its detail is neither shown nor logged.
    }
    // self must be tested first, because the other two conditions read members through it.
    if (!self || self->m_closed || generation != self->m_generation) co_return;
    self->publish(std::move(next));
}

bool VelmoraServicesCubit::openService(const QString& serviceUrl) const {
    const QUrl url(serviceUrl, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return false;
    return QDesktopServices::openUrl(url);
}

void VelmoraServicesCubit::close() {
    // Nothing clears this flag: later loads return at once and a running one discards its result.
    m_closed = true;
}

int VelmoraServicesCubit::columns(ScreenSizeClasses::ScreenSize size, qreal availableWidth) const {
    return services_grid::columns(size, availableWidth);
}

qreal VelmoraServicesCubit::tileAspectRatio(ScreenSizeClasses::ScreenSize size) const {
    return services_grid::tileAspectRatio(size);
}

void VelmoraServicesCubit::publish(VelmoraServicesState state) {
    if (state == m_state) return;
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}
