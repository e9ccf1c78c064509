#pragma once

#include <QList>
#include <QObject>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "core/config/screen_size.h"
#include "domain/velmora/use_cases/velmora_use_cases.h"

namespace VelmoraServicesKinds {
Q_NAMESPACE
QML_ELEMENT
enum class Kind { initial, loading, loaded, error };
Q_ENUM_NS(Kind)
}  // namespace VelmoraServicesKinds

// One of four kinds: nothing asked yet, loading, the list arrived, or the fetch failed.
struct VelmoraServicesState {
    Q_GADGET
    QML_VALUE_TYPE(velmoraServicesState)
    Q_PROPERTY(VelmoraServicesKinds::Kind kind MEMBER kind)
    Q_PROPERTY(QVariantList tiles READ tiles)
    Q_PROPERTY(bool isError READ isError)

public:
    using Kind = VelmoraServicesKinds::Kind;
    Kind kind = Kind::initial;
    QList<VelmoraServiceEntity> services;  // only when loaded

    // What the grid draws: 15 placeholders (skeleton true) before the list arrives, the
    // services in the order received once it has, nothing after a failure. Each tile:
    // name, description, serviceUrl, icon, skeleton.
    QVariantList tiles() const;
    bool isError() const { return kind == Kind::error; }
    bool operator==(const VelmoraServicesState&) const = default;
};

// The services page's state holder: fetches the vendor's services of the current server.
class VelmoraServicesCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(VelmoraServicesState state READ state NOTIFY stateChanged)

public:
    static constexpr int kPlaceholderCount = 15;

    explicit VelmoraServicesCubit(std::shared_ptr<GetServicesUseCase> getServices);
    ~VelmoraServicesCubit() override;

    const VelmoraServicesState& state() const { return m_state; }

    // Loading, then the list or the error. A newer call wins over one still running.
    Q_INVOKABLE void loadServices();
    // Opens the service's address in the system browser; an address that does not parse, or
    // that is not http(s), opens nothing.
    Q_INVOKABLE bool openService(const QString& serviceUrl) const;
    void close();

    // Grid geometry for the view.
    Q_INVOKABLE int columns(ScreenSizeClasses::ScreenSize size, qreal availableWidth) const;
    Q_INVOKABLE qreal tileAspectRatio(ScreenSizeClasses::ScreenSize size) const;

Q_SIGNALS:
    void stateChanged(const VelmoraServicesState& state);

private:
    QCoro::Task<> load(quint64 generation);
    void publish(VelmoraServicesState state);

    std::shared_ptr<GetServicesUseCase> m_getServices;
    VelmoraServicesState m_state;
    quint64 m_generation = 0;
    bool m_closed = false;
};
