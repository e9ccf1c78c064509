#pragma once

#include <stdexcept>
#include <string>

// SQLite refused a statement (a constraint, a missing table or column, a locked file) or a
// stored value could not be read.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
