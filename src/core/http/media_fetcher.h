#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>

class CancelToken;
class HttpClient;

// The address of a picture or video named in message content, or an empty URL when it names
// nothing that can be fetched. Surrounding spaces are dropped; an address with a scheme and a
// host stays as it is; "//host/..." takes the scheme of `baseUrl` (https when that does not parse);
// any other address is resolved against `baseUrl`, which then needs a scheme and a host. Only
// http and https addresses come out.
QUrl resolveMediaUrl(const QString& address, const QString& baseUrl);

// Fetches pictures by the addresses that message content names. The server's own uploads go
// with the selected organization's credentials, through the credential interceptors of the main
// client (the same objects: a rejected credential signs out as it does for any request); every
// other address goes through a plain client that adds nothing and names no program. Redirects
// are followed; the credentials (and their Referer) follow only within the organization's
// uploads, and a hop to another origin gets a User-Agent that names no program.
class MediaFetcher {
public:
    explicit MediaFetcher(const HttpClient& mainClient);
    ~MediaFetcher();
    MediaFetcher(const MediaFetcher&) = delete;
    MediaFetcher& operator=(const MediaFetcher&) = delete;

    // The body at `url` (as resolveMediaUrl gives it), checked against the organization selected
    // now; throws HttpError on failure, for an empty URL, and, without asking anything, for an
    // address message content may not reach by itself (isUnaskedFetchAllowed).
    QCoro::Task<QByteArray> fetch(QUrl url, std::shared_ptr<CancelToken> cancel = {});

    // The address a media player may stream `url` (as resolveMediaUrl gives it) from, which
    // needs no credential: for an upload of the organization selected now that may carry its
    // credentials, the temporary address the server hands out for that file, asked for with
    // them; any other address as it is. A player never gets credentials: it follows redirects
    // wherever they lead. Throws HttpError for an empty URL ("Invalid media URL"), when the
    // server refuses, and when its answer names no web address.
    QCoro::Task<QUrl> streamUrl(QUrl url, std::shared_ptr<CancelToken> cancel = {});

private:
    std::unique_ptr<HttpClient> m_authorized;
    std::unique_ptr<HttpClient> m_plain;
};
