#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>
#include <optional>

#include "features/update/domain/entities/version_config_entity.h"

namespace UpdateStatuses {
Q_NAMESPACE
// The last check of the update index.
enum class UpdateStatus { initial, loading, success, failure };
Q_ENUM_NS(UpdateStatus)
// The installation of a build.
enum class UpdateOperationStatus { idle, downloading, installing, readyToRestart, failure };
Q_ENUM_NS(UpdateOperationStatus)
}  // namespace UpdateStatuses

using UpdateStatuses::UpdateOperationStatus;
using UpdateStatuses::UpdateStatus;

// The last version check and the installation. No value equality: every publish notifies.
struct UpdateState {
    Q_GADGET
    QML_VALUE_TYPE(updateState)
    Q_PROPERTY(UpdateStatuses::UpdateStatus status MEMBER status)
    Q_PROPERTY(bool isUpdateRequired MEMBER isUpdateRequired)
    Q_PROPERTY(bool isNewUpdateAvailable MEMBER isNewUpdateAvailable)
    Q_PROPERTY(QString currentVersion MEMBER currentVersion)
    Q_PROPERTY(QString actualVersion MEMBER actualVersion)
    Q_PROPERTY(QString errorMessage READ errorMessageText)
    Q_PROPERTY(UpdateStatuses::UpdateOperationStatus operationStatus MEMBER operationStatus)
    Q_PROPERTY(qint64 downloadedBytes MEMBER downloadedBytes)
    Q_PROPERTY(qint64 totalBytes MEMBER totalBytes)
    Q_PROPERTY(QString selectedVersion READ selectedVersionText)
    Q_PROPERTY(QString updateError READ updateErrorText)
    Q_PROPERTY(bool isUpdateSecured MEMBER isUpdateSecured)
    Q_PROPERTY(bool isChecking READ isChecking)
    Q_PROPERTY(bool isInstalling READ isInstalling)
    Q_PROPERTY(bool isDownloading READ isDownloading)
    Q_PROPERTY(bool isReadyToRestart READ isReadyToRestart)
    Q_PROPERTY(bool hasInstallFailure READ hasInstallFailure)
    Q_PROPERTY(bool hasAnyBuilds READ hasAnyBuilds)
    Q_PROPERTY(double downloadProgress READ downloadProgress)
    Q_PROPERTY(QString downloadedSize READ downloadedSize)
    Q_PROPERTY(QString totalSize READ totalSize)
    Q_PROPERTY(QString installedVersion READ installedVersion)

public:
    UpdateStatus status = UpdateStatus::initial;
    bool isUpdateRequired = false;
    bool isNewUpdateAvailable = false;
    QString currentVersion;
    QString actualVersion;
    std::optional<QString> errorMessage;
    std::optional<VersionConfigEntity> versionConfigEntity;
    UpdateOperationStatus operationStatus = UpdateOperationStatus::idle;
    qint64 downloadedBytes = 0;
    // 0 when the server does not announce the size.
    qint64 totalBytes = 0;
    std::optional<VersionEntryEntity> selectedVersion;
    std::optional<QString> updateError;
    // The index read last matched its published digest.
    bool isUpdateSecured = false;

    QString errorMessageText() const { return errorMessage.value_or(QString()); }
    QString updateErrorText() const { return updateError.value_or(QString()); }
    QString selectedVersionText() const {
        return selectedVersion ? selectedVersion->version : QString();
    }
    bool isChecking() const { return status == UpdateStatus::loading; }
    bool isDownloading() const { return operationStatus == UpdateOperationStatus::downloading; }
    bool isReadyToRestart() const {
        return operationStatus == UpdateOperationStatus::readyToRestart;
    }
    // The last installation failed with a text to show.
    bool hasInstallFailure() const {
        return operationStatus == UpdateOperationStatus::failure && updateError.has_value() &&
               !updateError->isEmpty();
    }
    // Downloading or installing: one installation at a time.
    bool isInstalling() const {
        return operationStatus == UpdateOperationStatus::downloading ||
               operationStatus == UpdateOperationStatus::installing;
    }
    bool hasAnyBuilds() const { return hasBuilds(true) || hasBuilds(false); }
    // Received / announced in [0, 1]; -1 while the size is unknown.
    double downloadProgress() const;
    QString downloadedSize() const;
    QString totalSize() const;
    // The build just installed: the selected one, else the newest stable version.
    QString installedVersion() const;

    Q_INVOKABLE bool hasBuilds(bool dev) const;
    // The builds of one channel in index order, each a map with "version", "shortVersion"
    // ("" when the same as the version) and "recommended".
    Q_INVOKABLE QVariantList builds(bool dev) const;
};
