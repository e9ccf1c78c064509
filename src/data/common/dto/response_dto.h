#pragma once

#include <QString>

// The two keys of every server answer that the client reads. Answer records derive from it and
// read both keys themselves.
struct ResponseDto {
    QString msg;
    QString result;

    bool operator==(const ResponseDto&) const = default;
};
