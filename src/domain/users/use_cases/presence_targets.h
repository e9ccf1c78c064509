#pragma once

#include <QList>

#include <memory>
#include <optional>

class UpdatePresenceUseCase;

// The signed-in organizations besides the selected one, each with a presence report bound to its
// own server and credentials: a user counts as online in every organization the program is
// connected to, not only in the one on screen.
class PresenceTargets {
public:
    struct Target {
        qint64 organizationId = 0;
        std::shared_ptr<UpdatePresenceUseCase> updatePresence;
    };

    virtual ~PresenceTargets() = default;
    // The organizations with a live connection, without `selectedOrganizationId`.
    virtual QList<Target> targets(std::optional<qint64> selectedOrganizationId) = 0;
};
