#pragma once

#include <QString>
#include <QTest>

#include "core/utils/json_reader.h"

// Checks that `read` fails with JsonFormatError naming `key` and what it found there.
template <typename Fn>
void verifyJsonError(Fn&& read, const QString& key, const QString& actual) {
    try {
        read();
    } catch (const JsonFormatError& error) {
        QCOMPARE(error.key(), key);
        QCOMPARE(error.actual(), actual);
        return;
    }
    QFAIL("no JsonFormatError raised");
}
