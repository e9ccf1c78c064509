#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <functional>
#include <memory>

#include "features/update/data/installer/bundle_downloader.h"
#include "features/update/data/installer/bundle_extractor.h"
#include "features/update/data/installer/process_launcher.h"
#include "features/update/domain/update_settings.h"
#include "features/update/domain/use_cases/version_config_use_cases.h"
#include "features/update/update_state.h"

// What an installation works on: the running program, where it may write, how it restarts.
struct UpdateEnvironment {
    // The running version without the build number.
    QString runningVersion;
    // The running executable, links resolved; its directory is the installation.
    QString executablePath;
    QStringList arguments;
    QString workingDirectory;
    // Where the working directory of an installation is made.
    QString tempDirectory;
    // A bundle transfer that receives nothing for this long ends as a failure.
    std::chrono::milliseconds stallTimeout{std::chrono::seconds(30)};
    // How much a bundle may unpack to.
    BundleLimits limits;
    // The largest bundle accepted and the longest its transfer may take.
    DownloadLimits downloadLimits;
    std::shared_ptr<ProcessLauncher> launcher;
    // Ends this process with exit code 0.
    std::function<void()> quit;

    static UpdateEnvironment ofThisProcess();
};

// The version check of the update index and the installation of a build it lists.
class UpdateCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")
    Q_PROPERTY(UpdateState state READ state NOTIFY stateChanged)
    // The version of the program that runs, known before any check.
    Q_PROPERTY(QString runningVersion READ runningVersion NOTIFY runningVersionChanged)

public:
    UpdateCubit(std::shared_ptr<GetVersionConfigUseCase> getVersionConfig,
                std::shared_ptr<GetVersionConfigShaUseCase> getVersionConfigSha,
                UpdateSettings settings = {},
                UpdateEnvironment environment = UpdateEnvironment::ofThisProcess(),
                QObject* parent = nullptr);
    ~UpdateCubit() override;

    const UpdateState& state() const { return m_state; }
    QString runningVersion() const { return m_environment.runningVersion; }

    // Reads the digest, then the index; publishes the result or a failure. Never throws.
    QCoro::Task<> checkUpdateNeed();
    // Downloads, verifies, unpacks and installs the build the index lists under the entry's
    // version; ends with readyToRestart or failure. Never throws.
    QCoro::Task<> installVersion(VersionEntryEntity entry);

    // For the views: the same, started without waiting.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void install(const QString& version);
    // Starts the installed program and ends this one; only from readyToRestart.
    Q_INVOKABLE void restartApplication();

    // Where later installations go and how the program restarts, for a process that must never
    // install over its own files (the view tests and the screenshot renderer). Ignored while an
    // installation runs.
    void replaceEnvironment(UpdateEnvironment environment);

Q_SIGNALS:
    void stateChanged(const UpdateState& state);
    void runningVersionChanged();

protected:
    void publish(UpdateState state);

private:
    void fail(UpdateState state, const QString& error);
    // The bundle's address must be on the update host's origin (scheme, host and port), over
    // https (plain http only when that host is this machine).
    bool isOnUpdateHost(const QUrl& url) const;

    std::shared_ptr<GetVersionConfigUseCase> m_getVersionConfig;
    std::shared_ptr<GetVersionConfigShaUseCase> m_getVersionConfigSha;
    UpdateSettings m_settings;
    UpdateEnvironment m_environment;
    std::shared_ptr<BundleDownloader> m_downloader;
    UpdateState m_state;
};
