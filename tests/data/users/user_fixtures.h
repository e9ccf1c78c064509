#pragma once

#include <QFile>
#include <QTest>

#include <stdexcept>

// Answers of the server's API description, kept as files next to the tests.
inline QByteArray userFixture(const QString& name) {
    const QString path =
        QTest::qFindTestData(QStringLiteral("fixtures/") + name, __FILE__, __LINE__);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + name.toStdString());
    return file.readAll();
}
