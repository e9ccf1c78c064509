#pragma once

#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

// Signs a server out after it rejected the credential a request carried (HTTP 401).
class RejectedCredentialHandler {
public:
    virtual ~RejectedCredentialHandler() = default;
    // `baseUrl` is the server whose credential was rejected, which need not be the selected
    // one by the time the answer arrives.
    virtual QCoro::Task<> logoutAfterRejection(const QString& baseUrl) = 0;
};

// Finds the handler when a rejection arrives (it is created later than the HTTP client).
using RejectedCredentialLookup = std::function<std::shared_ptr<RejectedCredentialHandler>()>;

// The servers (in their normal form) whose sign-out after a rejection is under way. Every client
// shares it, so a rejection that several clients hear at once signs the server out once.
inline QSet<QString>& serversBeingSignedOut() {
    static QSet<QString> servers;
    return servers;
}
