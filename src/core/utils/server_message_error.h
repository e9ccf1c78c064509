#pragma once

#include <QString>

// An error that carries a text the server wrote for the user (its answer's `msg`), whatever
// layer raised it: views show that text instead of a generic one.
class ServerMessageError {
public:
    virtual ~ServerMessageError() = default;
    virtual QString serverMessage() const = 0;

protected:
    ServerMessageError() = default;
    ServerMessageError(const ServerMessageError&) = default;
    ServerMessageError& operator=(const ServerMessageError&) = default;
};
