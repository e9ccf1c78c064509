/*
 * Runs each keychain operation as one QtKeychain job awaited in a coroutine, behind an in-memory
 * cache. A read answers from the cache or goes on to readFresh, while write and remove change the
 * cache first, then the keychain, and drop the cached entry if the job fails. Failures are logged
 * and thrown as SecureStoreError.
 */
#include "services/token_storage/secure_key_store.h"

#include <QCoroSignal>

#include <memory>

Q_LOGGING_CATEGORY(lcKeyStore, "corvalund.keystore", QtInfoMsg)

namespace {
const QString kService = QStringLiteral("Corvalund");

// Jobs do not delete themselves: their finished signal reaches the coroutine queued, and a
// self-deleted job would take the pending connection with it.
struct JobDeleter {
    void operator()(QKeychain::Job* job) const { job->deleteLater(); }
};

template <typename Job>
std::unique_ptr<Job, JobDeleter> makeJob(const QString& key) {
    std::unique_ptr<Job, JobDeleter> job(new Job(kService));
    job->setAutoDelete(false);
    // With no secure backend the job must fail rather than fall back to plain text.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// The job is only borrowed: the caller's unique_ptr, kept in its coroutine frame, holds it through
// the wait.
QCoro::Task<> run(QKeychain::Job* job) {
    // Listen before starting, so a finish can never be missed.
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await std::move(finished);
}

[[noreturn]] void fail(const char* operation, const QString& key, const QKeychain::Job& job) {
    qCWarning(lcKeyStore).nospace()
        << operation << " of " << key << " failed: " << job.error() << " " << job.errorString();
    throw SecureStoreError(job.error(), QStringLiteral("secure store %1 of %2 failed: %3")
                                            .arg(QLatin1String(operation), key, job.errorString()));
}
}  // namespace

SecureStoreError::SecureStoreError(QKeychain::Error code, const QString& message)
    : std::runtime_error(message.toStdString()), m_code(code) {}

QCoro::Task<std::optional<QString>> SecureKeyStore::read(QString key) {
    // Finding the key is what counts as a hit: a known-absent entry is cached as nullopt and
    // returned without asking the keychain.
    if (const auto cached = m_cache.constFind(key); cached != m_cache.cend()) co_return *cached;
    auto fresh = readFresh(std::move(key));
    co_return co_await std::move(fresh);
}

QCoro::Task<std::optional<QString>> SecureKeyStore::readFresh(QString key) {
    const quint64 version = m_versions.value(key);
    const auto job = makeJob<QKeychain::ReadPasswordJob>(key);
    co_await run(job.get());

    std::optional<QString> value;
    if (job->error() == QKeychain::NoError) {
        value = job->textData();
    } else if (job->error() != QKeychain::EntryNotFound) {
        fail("read", key, *job);
    }
    // If the version was 3 at the start and a write made it 4 during the wait, the cache keeps the
    // written value.
    if (m_versions.value(key) == version) m_cache.insert(key, value);
    co_return value;
}

QCoro::Task<> SecureKeyStore::write(QString key, QString value) {
    // Done before the first suspension, so a read that starts while the job runs already gets the
    // new value.
    m_cache.insert(key, value);
    ++m_versions[key];

    const auto job = makeJob<QKeychain::WritePasswordJob>(key);
    job->setTextData(value);
    co_await run(job.get());

    if (job->error() != QKeychain::NoError) {
        // What the keychain holds now is unknown: the next read asks it again.
        m_cache.remove(key);
        fail("write", key, *job);
    }
}

QCoro::Task<> SecureKeyStore::remove(QString key) {
    m_cache.insert(key, std::nullopt);
    ++m_versions[key];

    const auto job = makeJob<QKeychain::DeletePasswordJob>(key);
    co_await run(job.get());

    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        m_cache.remove(key);
        fail("delete", key, *job);
    }
}
