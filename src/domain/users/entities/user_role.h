#pragma once

#include <QString>

class Translations;

// A user's role in the organization, most privileged first.
enum class UserRole { owner, admin, moderator, member, guest };

// The server's role number: 100 owner, 200 admin, 300 moderator, 400 member; any other number
// (600, or one this client does not know) is treated as the least privileged role.
UserRole userRoleFromNumber(qint64 number);

// The role's label in the given UI language ("ru" or anything else for English).
// The role's label in the given translation table.
QString humanReadable(UserRole role, const Translations& translations);
