#pragma once

#include <memory>

class HttpClient;
class PreferencesStore;

// Provisional stand-in for the attachment downloads: what they are built from.
class DownloadFilesService {
public:
    DownloadFilesService(std::shared_ptr<HttpClient> client,
                         std::shared_ptr<PreferencesStore> preferences)
        : m_client(std::move(client)), m_preferences(std::move(preferences)) {}

private:
    std::shared_ptr<HttpClient> m_client;
    std::shared_ptr<PreferencesStore> m_preferences;
};
