#pragma once

#include <memory>

class HttpClient;
class RealTimeEventsRepository;

// Builds the event-queue stack (REST client, data source, repository) over one HTTP client.
class RealTimeRepositoryFactory {
public:
    virtual ~RealTimeRepositoryFactory() = default;
    virtual std::shared_ptr<RealTimeEventsRepository> create(
        std::shared_ptr<HttpClient> client) const;
};
