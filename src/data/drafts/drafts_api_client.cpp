/*
 * Builds one HTTP request per draft operation and passes it on with the shared client: fetchRecord
 * where the answer is read into a record, sendOnly where no value is returned.
 */
#include "data/drafts/drafts_api_client.h"

#include <utility>

#include "data/common/api_call.h"

namespace {
const QString kDrafts = QStringLiteral("drafts");
}

DraftsApiClient::DraftsApiClient(std::shared_ptr<HttpClient> client)
    : m_client(std::move(client)) {}

QCoro::Task<GetDraftsResponseDto> DraftsApiClient::getDrafts() const {
    return fetchRecord<GetDraftsResponseDto>(m_client, makeRequest("GET", pathOf({kDrafts})));
}

QCoro::Task<CreateDraftsResponseDto> DraftsApiClient::createDrafts(QString draftsJson) const {
    HttpRequest request = makeRequest("POST", pathOf({kDrafts}));
    // The JSON text travels as the value of a form field; it is not the request body itself.
    request.body = FormBody{{{QStringLiteral("drafts"), std::move(draftsJson)}}};
    return fetchRecord<CreateDraftsResponseDto>(m_client, std::move(request));
}

QCoro::Task<> DraftsApiClient::editDraft(qint64 id, QString draftJson) const {
    // The id is the second path part, so editing draft 42 patches the parts drafts and 42.
    HttpRequest request = makeRequest("PATCH", pathOf({kDrafts, id}));
    request.body = FormBody{{{QStringLiteral("draft"), std::move(draftJson)}}};
    return sendOnly(m_client, std::move(request));
}

QCoro::Task<> DraftsApiClient::deleteDraft(qint64 id) const {
    return sendOnly(m_client, makeRequest("DELETE", pathOf({kDrafts, id})));
}
