#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

// Read access to the stored credentials of a server, as the interceptors need it: the API
// credential ("email:apiKey"), the session id and the CSRF token. A value is present when not
// absent; an empty text is a stored value like any other.
class TokenReader {
public:
    virtual ~TokenReader() = default;

    virtual QCoro::Task<std::optional<QString>> getToken(QString baseUrl) = 0;
    virtual QCoro::Task<std::optional<QString>> getSessionId(QString baseUrl) = 0;
    virtual QCoro::Task<std::optional<QString>> getCsrftoken(QString baseUrl) = 0;
};
