#pragma once

#include <QObject>

// Provisional stand-in for the channels dialog's state holder.
class ChannelsCubit : public QObject {
    Q_OBJECT
};
