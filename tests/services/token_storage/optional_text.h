#pragma once

#include <QString>
#include <QTest>

#include <optional>

// Lets QCOMPARE print stored values: an absent one as "absent", a text in quotes.
namespace QTest {
template <>
inline char* toString(const std::optional<QString>& value) {
    return value ? toString(QLatin1Char('"') + *value + QLatin1Char('"')) : qstrdup("absent");
}
}  // namespace QTest
