#pragma once

#include <stdexcept>

// The address answers as a chat server but names no organization: it is the root of a server
// that hosts several, each at its own address. The sign-in asks for the organization's address.
class NotAnOrganizationError : public std::runtime_error {
public:
    NotAnOrganizationError()
        : std::runtime_error(
              "This address is not an organization: the server hosts several organizations, "
              "each at its own address") {}
};
