#pragma once

#include <QString>

#include "domain/users/entities/user_role.h"

// The role labels of English and Russian until the translation tables carry them.
QString roleLabel(UserRole role, const QString& languageCode);
