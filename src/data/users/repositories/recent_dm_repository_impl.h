/*
 * Derives from RecentDmRepository and adds no members or overrides of its own.
 */
#pragma once

#include "domain/users/repositories/recent_dm_repository.h"

class RecentDmRepositoryImpl : public RecentDmRepository {};
