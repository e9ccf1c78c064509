#pragma once

#include <memory>

class PreferencesStore;

// Provisional stand-in for the organization switch: what it is built from. The organizations
// feature brings the switch itself.
class OrganizationSwitcherService {
public:
    explicit OrganizationSwitcherService(std::shared_ptr<PreferencesStore> preferences)
        : m_preferences(std::move(preferences)) {}

private:
    std::shared_ptr<PreferencesStore> m_preferences;
};
