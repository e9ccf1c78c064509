#pragma once

#include <QStringList>

#include <memory>

#include "await_task.h"
#include "services/token_storage/secure_key_store.h"
#include "services/token_storage/secure_token_storage.h"

// Deletes every credential stored under the given addresses when it goes, whatever the test
// did with them. The keyring outlives the test program, and a server of a later program may
// get one of these ports, and so the address: what is left here would be sent to it.
class ForgetCredentialsAtEnd {
public:
    explicit ForgetCredentialsAtEnd(QStringList addresses) : m_addresses(std::move(addresses)) {}
    ~ForgetCredentialsAtEnd() {
        SecureTokenStorage storage(std::make_shared<SecureKeyStore>());
        for (const QString& address : std::as_const(m_addresses)) {
            try {
                test_support::await(storage.deleteToken(address));
                test_support::await(storage.deleteSessionId(address));
                test_support::await(storage.deleteCsrfToken(address));
            } catch (...) {
            }
        }
    }
    ForgetCredentialsAtEnd(const ForgetCredentialsAtEnd&) = delete;
    ForgetCredentialsAtEnd& operator=(const ForgetCredentialsAtEnd&) = delete;

private:
    QStringList m_addresses;
};
