#pragma once

#include <QString>

#include <stdexcept>

// A version part that is not a decimal number ("4+57", "rc1", "").
class VersionFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Compares dotted versions part by part as integers, a missing part counting as 0: 1 when a is
// above b, -1 when below, 0 when equal (1.2 == 1.2.0, 1.10 > 1.9). Throws VersionFormatError.
int compareVersions(const QString& a, const QString& b);
