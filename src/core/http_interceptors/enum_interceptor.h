#pragma once

#include "core/http/interceptor.h"

// Sends enumeration members in queries by their names ("add", "starred").
class EnumInterceptor : public Interceptor {
public:
    QCoro::Task<> onRequest(HttpRequest& request) override;
};
