#pragma once

#include <QObject>

#include <memory>

class RealTimeService;

// Provisional stand-in for the channels dialog's state holder: what it is built from.
class ChannelsCubit : public QObject {
    Q_OBJECT

public:
    explicit ChannelsCubit(std::shared_ptr<RealTimeService> realTimeService)
        : m_realTimeService(std::move(realTimeService)) {}

private:
    std::shared_ptr<RealTimeService> m_realTimeService;
};
