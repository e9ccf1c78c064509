/*
 * Sends the folder, folder item and services operations to the vendor API and reads the answers
 * into DTOs. Each operation starts from makeVendorRequest, which works out the base address
 * afresh, and then awaits fetchList for arrays, fetchRecord for single records or sendOnly when it
 * returns no data. Paths that hold an id are set in a second step, because pathSegment takes the
 * request as an argument. The methods are coroutines, so an exception thrown while building a
 * request comes out when the task is awaited.
 */
#include "data/velmora/velmora_api_client.h"

#include <QUrl>

#include "core/http/http_client.h"
#include "data/common/api_call.h"

namespace {
// Paths relative to the vendor base address, with each id kept to one segment.
QString folderPath(const QString& folderUuid, const HttpRequest& request) {
    // With an id that needs no escaping, such as ab12, this gives folders/ab12 without a closing
    // slash; callers add their own suffix.
    return QStringLiteral("folders/") + pathSegment(folderUuid, request);
}

// Item cd34 of folder ab12 gives folders/ab12/items/cd34.
QString itemPath(const QString& folderUuid, const QString& itemUuid, const HttpRequest& request) {
    return folderPath(folderUuid, request) + QStringLiteral("/items/") +
           pathSegment(itemUuid, request);
}

// An answer that must be a JSON array of T.
template <JsonRecord T>
QList<T> readArrayBody(const QByteArray& body) {
    const JsonDocument document = JsonDocument::parse(body);
    return document.root().as<QList<T>>();
}

// The client comes in by value, so the coroutine's frame owns a reference to it while the answer
// is pending.
template <JsonRecord T>
QCoro::Task<QList<T>> fetchList(std::shared_ptr<HttpClient> client, HttpRequest request) {
    const HttpResponse response = co_await client->send(std::move(request));
    co_return readArrayBody<T>(response.body);
}
}  // namespace

VelmoraApiClient::VelmoraApiClient(std::shared_ptr<HttpClient> http, QString baseUrl)
    : m_http(std::move(http)), m_baseUrl(std::move(baseUrl)) {}

// m_http must not be null: its options are read first, even when the own address turns out to be
// absolute.
QString VelmoraApiClient::resolvedBaseUrl() const {
    const QString fallback = m_http->options().baseUrl;
    // An address of nothing but spaces counts as blank too.
    if (m_baseUrl.trimmed().isEmpty()) return fallback;
    const QUrl own(m_baseUrl);
    // What decides is the scheme: a host name written without one is taken as a relative path.
    if (!own.isRelative()) return m_baseUrl;
    // A leading slash replaces the fallback's path, otherwise the text goes after its last slash.
    // Against a fallback path of /api/v1/, the address /ext/ gives /ext/, while ext/ gives
    // /api/v1/ext/.
    return QUrl(fallback).resolved(own).toString(QUrl::FullyEncoded);
}

HttpRequest VelmoraApiClient::makeVendorRequest(QByteArray method, QString path) const {
    HttpRequest request = makeRequest(std::move(method), std::move(path));
    // Set on this one request, so the options of the shared HTTP client stay as they are for its
    // other users.
    request.baseUrl = resolvedBaseUrl();
    return request;
}

QCoro::Task<QList<FolderDto>> VelmoraApiClient::getFolders() {
    // Collection paths end in a slash; the paths of a single folder or item do not.
    co_return co_await fetchList<FolderDto>(m_http, makeVendorRequest("GET", "folders/"));
}

QCoro::Task<FolderDto> VelmoraApiClient::createFolder(CreateFolderDto body) {
    HttpRequest request = makeVendorRequest("POST", "folders/");
    request.body = JsonBody{body.toJson()};
    // The answer is read as a full folder, which brings the uuid that CreateFolderDto lacks.
    co_return co_await fetchRecord<FolderDto>(m_http, std::move(request));
}

QCoro::Task<FolderDto> VelmoraApiClient::updateFolder(QString folderUuid, UpdateFolderDto body) {
    // The path starts empty because folderPath needs an existing request; the next line fills it
    // in.
    HttpRequest request = makeVendorRequest("PUT", {});
    request.path = folderPath(folderUuid, request);
    request.body = JsonBody{body.toJson()};
    co_return co_await fetchRecord<FolderDto>(m_http, std::move(request));
}

QCoro::Task<> VelmoraApiClient::deleteFolder(QString folderUuid) {
    HttpRequest request = makeVendorRequest("DELETE", {});
    request.path = folderPath(folderUuid, request);
    co_await sendOnly(m_http, std::move(request));
}

QCoro::Task<QList<FolderItemDto>> VelmoraApiClient::getAllFoldersItems() {
    // One request covers all folders, so a caller need not run getFolderItems for each of them.
    co_return co_await fetchList<FolderItemDto>(m_http, makeVendorRequest("GET", "folder_items/"));
}

QCoro::Task<QList<FolderItemDto>> VelmoraApiClient::getFolderItems(QString folderUuid) {
    HttpRequest request = makeVendorRequest("GET", {});
    request.path = folderPath(folderUuid, request) + QStringLiteral("/items/");
    co_return co_await fetchList<FolderItemDto>(m_http, std::move(request));
}

QCoro::Task<FolderItemDto> VelmoraApiClient::createFolderItem(QString folderUuid,
                                                              CreateFolderItemRequest body) {
    HttpRequest request = makeVendorRequest("POST", {});
    request.path = folderPath(folderUuid, request) + QStringLiteral("/items/");
    request.body = JsonBody{body.toJson()};
    co_return co_await fetchRecord<FolderItemDto>(m_http, std::move(request));
}

QCoro::Task<FolderItemDto> VelmoraApiClient::updateFolderItem(QString folderUuid, QString itemUuid,
                                                              UpdateFolderItemRequest body) {
    HttpRequest request = makeVendorRequest("PUT", {});
    request.path = itemPath(folderUuid, itemUuid, request);
    // The body carries just the new order_index; folder and item are named by the path.
    request.body = JsonBody{body.toJson()};
    co_return co_await fetchRecord<FolderItemDto>(m_http, std::move(request));
}

QCoro::Task<> VelmoraApiClient::deleteFolderItem(QString folderUuid, QString itemUuid) {
    HttpRequest request = makeVendorRequest("DELETE", {});
    request.path = itemPath(folderUuid, itemUuid, request);
    co_await sendOnly(m_http, std::move(request));
}

QCoro::Task<> VelmoraApiClient::pinFolderItem(QString folderUuid, QString itemUuid) {
    // Pinning is an action below the item's path and sends no body. It returns no item either, so
    // a caller that needs the new pinnedAt has to fetch the items again.
    HttpRequest request = makeVendorRequest("POST", {});
    request.path = itemPath(folderUuid, itemUuid, request) + QStringLiteral("/actions/pin/invoke");
    co_await sendOnly(m_http, std::move(request));
}

QCoro::Task<> VelmoraApiClient::unpinFolderItem(QString folderUuid, QString itemUuid) {
    HttpRequest request = makeVendorRequest("POST", {});
    // The same path as for pinning, apart from the action's name.
    request.path =
        itemPath(folderUuid, itemUuid, request) + QStringLiteral("/actions/unpin/invoke");
    co_await sendOnly(m_http, std::move(request));
}

QCoro::Task<QList<VelmoraServiceDto>> VelmoraApiClient::getServices() {
    co_return co_await fetchList<VelmoraServiceDto>(m_http, makeVendorRequest("GET", "services/"));
}
