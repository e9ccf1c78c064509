#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

#include "core/http_interceptors/token_reader.h"

// The credentials of each server: the API credential of a password sign-in ("email:apiKey") and
// the session id and CSRF token of a browser sign-in, read through TokenReader. A value is
// present when not absent; an empty text is stored like any other. Arguments are taken by
// value: the tasks may outlive the caller's temporaries.
class TokenStorage : public TokenReader {
public:
    virtual QCoro::Task<> saveToken(QString baseUrl, QString email, QString apiKey) = 0;
    virtual QCoro::Task<> deleteToken(QString baseUrl) = 0;

    virtual QCoro::Task<> saveSessionIdCookie(QString baseUrl, QString value) = 0;
    virtual QCoro::Task<> deleteSessionId(QString baseUrl) = 0;

    virtual QCoro::Task<> saveCsrfTokenCookie(QString baseUrl, QString value) = 0;
    virtual QCoro::Task<> deleteCsrfToken(QString baseUrl) = 0;
};

// The part of a credential's key that names its server: the trimmed address as URL-safe Base64
// of its UTF-8 bytes, without "=". Blanks around the address do not count; anything else does.
inline QString tokenScope(const QString& baseUrl) {
    return QString::fromLatin1(baseUrl.trimmed().toUtf8().toBase64(QByteArray::Base64UrlEncoding |
                                                                   QByteArray::OmitTrailingEquals));
}
