#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh place for one test: a temporary folder holding the preferences file, with the
// process-wide constants reset. Restores nothing on exit: every test makes its own.
class TestEnvironment {
public:
    TestEnvironment();

    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Stores the base address and makes it current, as a sign-in does.
    void selectServer(const QString& baseUrl);

private:
    QTemporaryDir m_dir;
};
