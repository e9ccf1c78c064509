#pragma once

// Provisional stand-in for the sign-in repository; the sign-in feature brings its operations.
class AuthRepository {
public:
    virtual ~AuthRepository() = default;
};
