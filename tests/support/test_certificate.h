#pragma once

#include <QString>

// A self-signed certificate for "localhost" and 127.0.0.1, for the fake chat server's TLS. It is
// made once in `folder` and reused from there while both files exist.
struct TestCertificate {
    QString certificateFile;  // PEM
    QString privateKeyFile;   // PEM, readable by the owner alone

    // Throws std::runtime_error when the files cannot be made.
    static TestCertificate inFolder(const QString& folder);
};
