#pragma once

#include <QString>

// Base of the answer records of the domain: the server's message.
struct ResponseEntity {
    QString msg;

    bool operator==(const ResponseEntity&) const = default;
};
