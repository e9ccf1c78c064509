#pragma once

#include <QObject>

#include <optional>

#include "domain/users/entities/user_entity.h"

// The signed-in user together with the organization it was loaded for.
struct OwnUser {
    qint64 organizationId = 0;
    UserEntity user;
};

// What notifications need of the profile state holder: the signed-in user of the selected
// organization, tagged with that organization so that a switch in progress never mixes the
// user of one organization with the events of another.
class OwnProfileAccess : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // None until a user was loaded.
    virtual std::optional<OwnUser> ownUser() const = 0;

Q_SIGNALS:
    void ownUserChanged();
};
