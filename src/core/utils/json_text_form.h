#pragma once

#include <QString>

#include <optional>

class JsonValue;

// The text form of any JSON value, for lenient readers: a string as it is, a number in its
// shortest decimal form (integers without a fraction), true and false, compact JSON for arrays
// and objects, and "" for null.
QString jsonTextForm(const JsonValue& value);

// A decimal integer with an optional sign and surrounding spaces; none when the text is
// anything else or does not fit in 64 bits.
std::optional<qint64> parseDecimalInteger(const QString& text);
