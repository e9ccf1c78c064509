#pragma once

#include <memory>

#include "core/http/interceptor.h"

class PreferencesReader;

// Sends every request to the selected server's "/api/v1", read from the `baseUrl` preference
// per request; vendor API requests and requests marked skipBaseUrlInterceptor keep their
// address.
class BaseUrlInterceptor : public Interceptor {
public:
    explicit BaseUrlInterceptor(std::shared_ptr<PreferencesReader> preferences);
    QCoro::Task<> onRequest(HttpRequest& request) override;

private:
    std::shared_ptr<PreferencesReader> m_preferences;
};
