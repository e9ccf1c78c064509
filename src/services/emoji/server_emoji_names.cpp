/*
 * Fetches and caches one emoji name table per organization, sharing a running fetch among its
 * callers. setDataUrl() must supply an address before table() can succeed; table() then returns
 * the kept copy, joins the pending fetch or starts run(), which calls download() and publishes the
 * outcome. A Fetch is held jointly by run(), the waiting callers and the entry, so it can outlive
 * both the entry's address and the service. Work resumed after a suspension therefore checks that
 * the service still exists before touching its members.
 */
#include "services/emoji/server_emoji_names.h"

#include <QPointer>

#include <QCoroSignal>

#include "core/http/http_client.h"
#include "core/http/origin.h"
#include "core/utils/async_guard.h"
#include "core/utils/json_reader.h"
#include "data/messages/dto/server_emoji_data_dto.h"
#include "domain/organizations/organizations_use_cases.h"
#include "services/real_time/per_organization_http_client_factory.h"
#include "services/token_storage/token_storage.h"

namespace {
// Tells the callers waiting for a table that its fetch has ended.
class FetchSignal : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void finished();
};
}  // namespace

struct ServerEmojiNames::Fetch {
    std::unique_ptr<FetchSignal> signal = std::make_unique<FetchSignal>();
    bool done = false;
    std::shared_ptr<const EmojiNameTable> table;
    std::exception_ptr error;

    // The table or the error must be in place before this call, because waiters read them as soon
    // as the signal wakes them.
    void finish() {
        done = true;
        Q_EMIT signal->finished();
    }
};

ServerEmojiNames::ServerEmojiNames(std::shared_ptr<GetOrganizationByIdUseCase> getOrganizationById,
                                   std::shared_ptr<PerOrganizationHttpClientFactory> clients,
                                   std::shared_ptr<TokenStorage> storage, QObject* parent)
    : QObject(parent)
    , m_getOrganizationById(std::move(getOrganizationById))
    , m_clients(std::move(clients))
    , m_storage(std::move(storage)) {}

ServerEmojiNames::~ServerEmojiNames() {
    // Whoever waits hears of the end instead of waiting for ever.
    const auto gone = std::make_exception_ptr(EmojiDataError("The emoji name service has gone"));
    // Reaches only fetches still attached to an entry. One detached by setDataUrl() is answered by
    // its own run(), which holds what it needs.
    for (const Entry& entry : std::as_const(m_entries)) {
        if (!entry.pending || entry.pending->done) continue;
        entry.pending->error = gone;
        entry.pending->finish();
    }
}

void ServerEmojiNames::setDataUrl(qint64 organizationId, QUrl url) {
    // Creates the entry on first mention. An empty address for a new organization equals the
    // default, so nothing is dropped or signalled.
    Entry& entry = m_entries[organizationId];
    if (entry.url == url) return;
    entry.url = std::move(url);
    entry.table.reset();
    // A fetch of the old address still answers its own callers, and is kept by no one.
    entry.pending.reset();
    Q_EMIT dataUrlChanged(organizationId);
}

QUrl ServerEmojiNames::dataUrl(qint64 organizationId) const {
    // An unknown organization gives an empty address and no entry is inserted.
    return m_entries.value(organizationId).url;
}

QCoro::Task<std::shared_ptr<const EmojiNameTable>> ServerEmojiNames::table(qint64 organizationId) {
    std::shared_ptr<Fetch> fetch;
    {
        const auto found = m_entries.find(organizationId);
        if (found == m_entries.end() || found->url.isEmpty())
            throw EmojiDataError("No emoji data address is known for the organization");
        // Copies: the task's co_return moves from a non-const lvalue, which would empty the
        // table kept here.
        if (found->table) {
            const std::shared_ptr<const EmojiNameTable> kept = found->table;
            co_return kept;
        }
        fetch = found->pending;
        if (!fetch) {
            fetch = std::make_shared<Fetch>();
            // Stored before run() starts, because run() may finish without suspending and compares
            // this pointer with its own fetch to decide whether to keep the table.
            found->pending = fetch;
            fireAndForget(run(organizationId, found->url, fetch), "ServerEmojiNames.run");
        }
    }
    // If the fetch ended inside the call to run(), its signal has already gone out and waiting for
    // it would never end.
    if (!fetch->done) co_await qCoro(fetch->signal.get(), &FetchSignal::finished);
    // Callers sharing a failed fetch each receive the same exception.
    if (fetch->error) std::rethrow_exception(fetch->error);
    const std::shared_ptr<const EmojiNameTable> fetched = fetch->table;
    co_return fetched;
}

QCoro::Task<> ServerEmojiNames::run(qint64 organizationId, QUrl url, std::shared_ptr<Fetch> fetch) {
    const QPointer<ServerEmojiNames> self(this);
    std::shared_ptr<const EmojiNameTable> table;
    std::exception_ptr error;
    // Every failure is caught here and passed on through the fetch; one that escaped would leave
    // the callers waiting.
    try {
        auto downloading = download(organizationId, std::move(url));
        table = co_await downloading;
    } catch (...) {
        error = std::current_exception();
    }
    // The destructor has already answered the waiters with its own error.
    if (fetch->done) co_return;
    if (self) {
        const auto found = m_entries.find(organizationId);
        // If the address changed from A to B during the fetch, pending is now null or B's fetch,
        // so A's table is not kept under B.
        if (found != m_entries.end() && found->pending == fetch) {
            found->pending.reset();
            // After a failure this is null, and with pending cleared too the next table() call
            // starts a new fetch.
            found->table = table;
        }
    }
    fetch->table = std::move(table);
    fetch->error = error;
    fetch->finish();
}

QCoro::Task<std::shared_ptr<const EmojiNameTable>> ServerEmojiNames::download(qint64 organizationId,
                                                                              QUrl url) {
    const QPointer<ServerEmojiNames> self(this);
    const auto organizations = m_getOrganizationById;
    auto lookup = organizations->call(organizationId);
    const OrganizationEntity organization = co_await lookup;
    // The lookup may outlast the service, and clientFor() below uses its members.
    if (!self) throw EmojiDataError("The emoji name service has gone");
    // A relative address takes the server's scheme and host while an absolute one brings its own,
    // so the transport can be judged only on the result.
    const QUrl address = QUrl(organization.baseUrl).resolved(url);
    // The same transports as for anything else taken from a server: https, or http on loopback.
    if (!isTrustedTransport(address))
        throw EmojiDataError("The emoji data address is not one the program fetches from");

    HttpRequest request;
    request.method = "GET";
    request.path = address.toString(QUrl::FullyEncoded);
    request.maxAnswerBytes = kMaxAnswerBytes;
    // Chosen by the organization's base address, even when the table lies on another host.
    const std::shared_ptr<HttpClient> client = clientFor(organization.baseUrl);
    auto sending = client->send(std::move(request));
    const HttpResponse response = co_await sending;
    const ServerEmojiDataDto data = readJson<ServerEmojiDataDto>(response.body);
    co_return std::make_shared<const EmojiNameTable>(data.toEntity());
}

std::shared_ptr<HttpClient> ServerEmojiNames::clientFor(const QString& baseUrl) {
    // Inserts an empty slot for a new address and fills it through the reference; organizations
    // with the same base address share the client.
    auto& client = m_httpClients[baseUrl];
    if (!client) client = m_clients->build(baseUrl, m_storage);
    return client;
}

#include "server_emoji_names.moc"
