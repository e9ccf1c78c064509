/*
 * Checks the update index against its published digest, then downloads, verifies and installs a
 * build which that index lists. Both coroutines change the state the same way: they copy m_state,
 * edit the copy and hand it to publish(), so a check and an installation can overlap without
 * undoing each other's fields. installVersion() needs an earlier successful check, and
 * restartApplication() needs a finished installation. The object may be destroyed during a
 * co_await, so what is needed afterwards is copied into locals first, and a QPointer is tested
 * before members are used again.
 */
#include "features/update/update_cubit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include "core/http/origin.h"
#include "core/utils/async_guard.h"
#include "features/update/data/installer/bundle_downloader.h"
#include "features/update/data/installer/bundle_extractor.h"
#include "features/update/data/installer/installation_swap.h"
#include "features/update/data/installer/update_install_error.h"
#include "features/update/data/installer/work_folder.h"
#include "features/update/domain/version_compare.h"

Q_LOGGING_CATEGORY(lcUpdate, "corvalund.update", QtInfoMsg)

namespace {
// The digest file's first word: a bare digest and "digest  file-name" both work.
QString firstWord(const QString& text) {
    // Trimming comes first because leading blanks would make the first section empty. "\nab12
    // index.json" gives "ab12", and a blank text gives "", which checkUpdateNeed() refuses.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.trimmed().section(blanks, 0, 0);
}

class UpdateCheckError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Unpacks and installs on a worker thread; "" on success, else the error's text.
QString unpackAndInstall(const QString& bundle, const QString& extraction,
                         const QString& executableName, const QString& installation,
                         const BundleLimits& limits) {
    // Errors leave the worker thread as text; installVersion() throws them again, so they join its
    // other failures.
    try {
        if (!QDir().mkpath(extraction))
            throw UpdateInstallError(QStringLiteral("Cannot create %1").arg(extraction));
        extractBundle(bundle, extraction, limits);
        // The installation is touched only here. If unpacking or the search for the bundle's root
        // throws, installOver() is not entered.
        installOver(findBundleRoot(extraction, executableName), installation);
        return {};
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}
}  // namespace

UpdateEnvironment UpdateEnvironment::ofThisProcess() {
    UpdateEnvironment environment;
    environment.runningVersion = QStringLiteral(CORVALUND_VERSION);
    const QString executable = QCoreApplication::applicationFilePath();
    // canonicalFilePath() is empty when the file does not exist, so the unresolved path is the
    // fallback. installVersion() takes the installation folder from this path, so a link must not
    // stay in it.
    const QString resolved = QFileInfo(executable).canonicalFilePath();
    environment.executablePath = resolved.isEmpty() ? executable : resolved;
    // The first argument is the program itself, which the launcher receives separately.
    environment.arguments = QCoreApplication::arguments().mid(1);
    environment.workingDirectory = QDir::currentPath();
    environment.tempDirectory = QDir::tempPath();
    environment.launcher = std::make_shared<DetachedProcessLauncher>();
    environment.quit = [] { QCoreApplication::exit(0); };
    return environment;
}

// The downloader is built from m_environment, as the parameter has been moved from by then. This
// relies on the header declaring m_environment before m_downloader.
UpdateCubit::UpdateCubit(std::shared_ptr<GetVersionConfigUseCase> getVersionConfig,
                         std::shared_ptr<GetVersionConfigShaUseCase> getVersionConfigSha,
                         UpdateSettings settings, UpdateEnvironment environment, QObject* parent)
    : QObject(parent)
    , m_getVersionConfig(std::move(getVersionConfig))
    , m_getVersionConfigSha(std::move(getVersionConfigSha))
    , m_settings(std::move(settings))
    , m_environment(std::move(environment))
    , m_downloader(std::make_shared<BundleDownloader>(m_environment.stallTimeout,
                                                      m_environment.downloadLimits)) {}

UpdateCubit::~UpdateCubit() {
    // A running installation resumes later, finds this holder gone and only cleans up.
    m_downloader->abortLater();
}

// The state is stored before the signal, so a slot that calls state() already reads the new one.
void UpdateCubit::publish(UpdateState state) {
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

// The caller chooses the base state: refusals pass one naming the requested version, later
// failures pass the current state.
void UpdateCubit::fail(UpdateState state, const QString& error) {
    state.operationStatus = UpdateOperationStatus::failure;
    state.updateError = error;
    publish(std::move(state));
}

QCoro::Task<> UpdateCubit::checkUpdateNeed() {
    const QPointer<UpdateCubit> self(this);
    UpdateState loading = m_state;
    loading.status = UpdateStatus::loading;
    loading.errorMessage.reset();
    loading.updateError.reset();
    // A check may run during an installation. Resetting these fields then would make
    // isInstalling() false and let a second installation start.
    if (!loading.isInstalling()) {
        loading.operationStatus = UpdateOperationStatus::idle;
        loading.selectedVersion.reset();
    }
    publish(std::move(loading));

    // Local copies keep the use cases alive if this object goes away while they are awaited.
    const auto getSha = m_getVersionConfigSha;
    const auto getConfig = m_getVersionConfig;
    const QString running = m_environment.runningVersion;
    std::optional<QString> failure;
    std::optional<VersionConfigEntity> config;
    bool required = false;
    bool available = false;
    try {
        const QString published = co_await getSha->call();
        config = co_await getConfig->call();
        const QString expected = firstWord(published);
        // A digest that does not match leaves the index unused: it cannot force an update.
        if (expected.isEmpty() || expected.compare(config->sha, Qt::CaseInsensitive) != 0)
            throw UpdateCheckError("The update index does not match its published digest.");
        // Only -1 counts: running 1.9 against 1.10 is an update, while an equal or higher running
        // version is not. A part that is not a number throws, which fails the whole check.
        available = compareVersions(running, config->latest.stable.shortVersion) == -1;
        required = compareVersions(running, config->policy.update.minVersion.minShortStable) == -1;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self) co_return;
    if (failure) {
        qCInfo(lcUpdate) << "Failed to check update need" << *failure;
        // Copied afresh, since an installation may have published progress during the awaits. The
        // index and isUpdateSecured from an earlier successful check stay as they were.
        UpdateState failed = m_state;
        failed.status = UpdateStatus::failure;
        failed.errorMessage = failure;
        publish(std::move(failed));
        co_return;
    }
    UpdateState done = m_state;
    done.status = UpdateStatus::success;
    // Must be read before the next line moves the index out of config.
    done.actualVersion = config->latest.stable.version;
    done.versionConfigEntity = std::move(config);
    done.isNewUpdateAvailable = available;
    done.isUpdateRequired = required;
    done.currentVersion = running;
    done.isUpdateSecured = true;
    publish(std::move(done));
}

// User info is tested separately because an origin covers only scheme, host and port.
bool UpdateCubit::isOnUpdateHost(const QUrl& url) const {
    return url.userInfo().isEmpty() && sameOrigin(url, m_settings.indexUrl) &&
           isTrustedTransport(url);
}

QCoro::Task<> UpdateCubit::installVersion(VersionEntryEntity entry) {
    if (!m_state.isUpdateSecured) {
        fail(m_state, QStringLiteral("Could not install unsecured update."));
        co_return;
    }
    // A second request is dropped silently; calling fail() here would overwrite the status of the
    // running installation.
    if (m_state.isInstalling()) co_return;
    // The index's own record of the build, never the caller's copy of it.
    const std::optional<VersionEntryEntity> listed =
        m_state.versionConfigEntity ? m_state.versionConfigEntity->entryOf(entry.version)
                                    : std::nullopt;
    // Carries the requested version into the refusals below; m_state itself stays unchanged until
    // fail() publishes.
    UpdateState refused = m_state;
    refused.selectedVersion = entry;
    if (!listed) {
        fail(refused, QStringLiteral("The selected version is not in the update index."));
        co_return;
    }
    if (listed->linux.url.isEmpty()) {
        fail(refused, QStringLiteral("Download URL is missing for the selected version."));
        co_return;
    }
    if (!listed->linux.sha256 || listed->linux.sha256->isEmpty()) {
        fail(refused, QStringLiteral("The update index gives no SHA-256 digest for version %1, so "
                                     "its bundle cannot be verified and was not installed.")
                          .arg(listed->version));
        co_return;
    }
    // StrictMode stops QUrl from repairing a malformed address, so the host check judges it as the
    // index wrote it.
    const QUrl url(listed->linux.url, QUrl::StrictMode);
    if (!isOnUpdateHost(url)) {
        fail(refused, QStringLiteral("The bundle of version %1 is not offered over https by the "
                                     "update host; it was not downloaded.")
                          .arg(listed->version));
        co_return;
    }

    // There is no co_await between the isInstalling() test and this publish, so two calls on one
    // thread cannot both get through. Zeroing the byte counts makes downloadProgress() return -1
    // until a size is announced.
    UpdateState downloading = m_state;
    downloading.operationStatus = UpdateOperationStatus::downloading;
    downloading.downloadedBytes = 0;
    downloading.totalBytes = 0;
    downloading.updateError.reset();
    downloading.selectedVersion = *listed;
    publish(std::move(downloading));

    const QPointer<UpdateCubit> self(this);
    const auto downloader = m_downloader;
    // The folder holding the executable is what gets replaced: for /opt/app/run the installation
    // is /opt/app and the name to find in the bundle is "run".
    const QString installation = QFileInfo(m_environment.executablePath).absolutePath();
    const QString executableName = QFileInfo(m_environment.executablePath).fileName();
    const QString expectedDigest = *listed->linux.sha256;
    const BundleLimits limits = m_environment.limits;
    // Declared outside the try block so that the cleanup below can reach it after success and
    // failure alike.
    UpdateWorkFolder work(m_environment.tempDirectory);
    std::optional<QString> failure;
    try {
        if (!work.isValid()) {
            throw UpdateInstallError(
                QStringLiteral("Cannot create a working directory: %1").arg(work.errorString()));
        }
        const QString bundle = work.filePath(QStringLiteral("bundle.tar.gz"));
        const QString extraction = work.filePath(QStringLiteral("bundle"));
        // Progress can arrive after this object is gone, hence the QPointer. Each report starts
        // from the current m_state, which keeps the results of a check that finished meanwhile.
        const auto onProgress = [self](qint64 received, qint64 total) {
            if (!self) return;
            UpdateState progress = self->m_state;
            progress.downloadedBytes = received;
            progress.totalBytes = total;
            self->publish(std::move(progress));
        };
        const DownloadedBundle downloaded = co_await downloader->download(url, bundle, onProgress);
        // Thrown rather than returned, so the work folder is still removed below.
        if (!self) throw UpdateInstallError(QStringLiteral("The update was closed."));
        // Compared before unpacking, so no archive with a different digest reaches
        // extractBundle().
        if (downloaded.sha256 != expectedDigest) {
            throw UpdateInstallError(QStringLiteral(
                "The downloaded bundle does not match the digest in the update index; it was "
                "not installed."));
        }
        UpdateState installing = m_state;
        installing.operationStatus = UpdateOperationStatus::installing;
        publish(std::move(installing));
        // A free function with copied arguments: the worker uses nothing of this object and can
        // finish after it is destroyed.
        QFuture<QString> installed = QtConcurrent::run(unpackAndInstall, bundle, extraction,
                                                       executableName, installation, limits);
        const QString error = co_await installed;
        if (!error.isEmpty()) throw UpdateInstallError(error);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // Comes before the test of self so that the folder is removed even when the object is gone. A
    // failed removal is only logged and does not change the outcome.
    if (work.isValid() && !work.remove())
        qCWarning(lcUpdate) << "Failed to clean temporary update directory" << work.path();
    if (!self) co_return;
    if (failure) {
        qCWarning(lcUpdate) << "Failed to install update" << *failure;
        fail(m_state, *failure);
        co_return;
    }
    UpdateState ready = m_state;
    ready.operationStatus = UpdateOperationStatus::readyToRestart;
    // The last report may fall short of the total, for example 900 of 1000; this brings progress
    // to 1. With an unknown total the count stays as received.
    if (ready.totalBytes > 0) ready.downloadedBytes = ready.totalBytes;
    publish(std::move(ready));
}

void UpdateCubit::refresh() {
    fireAndForget(checkUpdateNeed(), "UpdateCubit::checkUpdateNeed");
}

// Only the version is filled in; installVersion() looks up the address and digest in the index.
void UpdateCubit::install(const QString& version) {
    VersionEntryEntity entry;
    entry.version = version;
    fireAndForget(installVersion(std::move(entry)), "UpdateCubit::installVersion");
}

void UpdateCubit::replaceEnvironment(UpdateEnvironment environment) {
    if (m_state.isInstalling()) return;
    // Compared before the move below overwrites the old version. The new downloader also has to
    // wait for that move, as it takes its limits from m_environment.
    const bool newVersion = environment.runningVersion != m_environment.runningVersion;
    m_environment = std::move(environment);
    m_downloader->abortLater();
    m_downloader = std::make_shared<BundleDownloader>(m_environment.stallTimeout,
                                                      m_environment.downloadLimits);
    if (newVersion) Q_EMIT runningVersionChanged();
}

void UpdateCubit::restartApplication() {
    if (m_state.operationStatus != UpdateOperationStatus::readyToRestart) return;
    QString error;
    // The new process starts first and this one quits only if that worked; otherwise the running
    // program stays open and shows the error.
    if (!m_environment.launcher->startDetached(m_environment.executablePath,
                                               m_environment.arguments,
                                               m_environment.workingDirectory, &error)) {
        qCWarning(lcUpdate) << "Failed to restart application" << error;
        fail(m_state, QStringLiteral("Failed to restart: ") + error);
        return;
    }
    m_environment.quit();
}
