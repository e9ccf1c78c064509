#pragma once

#include <QObject>

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "services/download_files/download_files_service.h"

// Provisional stand-in for the downloads state holder: what it is built from.
class DownloadFilesCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")

public:
    explicit DownloadFilesCubit(std::shared_ptr<DownloadFilesService> service)
        : m_service(std::move(service)) {}

private:
    std::shared_ptr<DownloadFilesService> m_service;
};
