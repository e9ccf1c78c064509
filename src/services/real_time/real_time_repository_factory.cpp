/*
 * Stacks an event repository on a data source that takes over the given HTTP client; every call
 * builds both objects anew.
 */
#include "services/real_time/real_time_repository_factory.h"

#include "data/real_time_events/data_sources/real_time_events_data_source_impl.h"
#include "data/real_time_events/repositories/real_time_events_repository_impl.h"

std::shared_ptr<RealTimeEventsRepository> RealTimeRepositoryFactory::create(
    std::shared_ptr<HttpClient> client) const {
    return std::make_shared<RealTimeEventsRepositoryImpl>(
        std::make_shared<RealTimeEventsDataSourceImpl>(std::move(client)));
}
