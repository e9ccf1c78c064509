#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include "core/http/http_request.h"

struct HttpResponse {
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The address that answered (after any redirects).
    QUrl url;
    // A redirect on the way left the request's credentials behind: the address that answered
    // never saw them, so its refusal says nothing about them.
    bool credentialsLeftBehind = false;
    HttpRequest request;

    QByteArray header(const QByteArray& name) const {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
        }
        return {};
    }
};
