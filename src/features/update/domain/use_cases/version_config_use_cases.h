#pragma once

#include <chrono>
#include <memory>

#include "core/http/http_client.h"

// Provisional stand-ins: the readers of the update index and of its digest, each over a plain
// client of its own. No operation yet: the update feature brings them.

class GetVersionConfigUseCase {
public:
    // Connect, send and receive waits of 10 s.
    GetVersionConfigUseCase() : m_client(std::make_shared<HttpClient>(options())) {}

private:
    static HttpClientOptions options() {
        HttpClientOptions options;
        options.connectTimeout = std::chrono::seconds(10);
        options.receiveTimeout = std::chrono::seconds(10);
        return options;
    }

    std::shared_ptr<HttpClient> m_client;
};

class GetVersionConfigShaUseCase {
public:
    explicit GetVersionConfigShaUseCase(std::shared_ptr<HttpClient> client)
        : m_client(std::move(client)) {}

private:
    std::shared_ptr<HttpClient> m_client;
};
