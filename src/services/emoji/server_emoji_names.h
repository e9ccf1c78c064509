#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <stdexcept>

#include "domain/messages/entities/emoji_name_table.h"

class GetOrganizationByIdUseCase;
class HttpClient;
class PerOrganizationHttpClientFactory;
class TokenStorage;

// The table of emoji names could not be had: no address known yet, or one the program does not
// fetch from.
class EmojiDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Each organization's table of the emoji its server accepts in reactions. The address comes with
// the organization's queue registration; the table is fetched once per organization and address
// with the organization's own client (its credentials go only to its own origin) and kept in
// memory. Callers asking while a fetch is under way share it; a failed fetch is tried again by
// the next caller.
class ServerEmojiNames : public QObject {
    Q_OBJECT

public:
    // Largest table accepted; the server's is a few hundred kilobytes.
    static constexpr qint64 kMaxAnswerBytes = 8LL * 1024 * 1024;

    ServerEmojiNames(std::shared_ptr<GetOrganizationByIdUseCase> getOrganizationById,
                     std::shared_ptr<PerOrganizationHttpClientFactory> clients,
                     std::shared_ptr<TokenStorage> storage, QObject* parent = nullptr);
    ~ServerEmojiNames() override;

    // The address the organization's registration named, absolute or relative to the
    // organization's server; an empty one: none. A new address drops the table kept.
    void setDataUrl(qint64 organizationId, QUrl url);
    QUrl dataUrl(qint64 organizationId) const;

    // Throws EmojiDataError without a usable address, HttpError when the fetch fails and
    // JsonFormatError when the answer is not such a table.
    QCoro::Task<std::shared_ptr<const EmojiNameTable>> table(qint64 organizationId);

Q_SIGNALS:
    // The organization's registration named another address (or none).
    void dataUrlChanged(qint64 organizationId);

private:
    struct Fetch;
    struct Entry {
        QUrl url;
        std::shared_ptr<const EmojiNameTable> table;
        std::shared_ptr<Fetch> pending;
    };

    QCoro::Task<> run(qint64 organizationId, QUrl url, std::shared_ptr<Fetch> fetch);
    QCoro::Task<std::shared_ptr<const EmojiNameTable>> download(qint64 organizationId, QUrl url);
    std::shared_ptr<HttpClient> clientFor(const QString& baseUrl);

    std::shared_ptr<GetOrganizationByIdUseCase> m_getOrganizationById;
    std::shared_ptr<PerOrganizationHttpClientFactory> m_clients;
    std::shared_ptr<TokenStorage> m_storage;
    QHash<qint64, Entry> m_entries;
    // One client per server address, as the live connections have.
    QHash<QString, std::shared_ptr<HttpClient>> m_httpClients;
};
