#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "core/utils/server_message_error.h"
#include "domain/common/entities/response_entity.h"

// A server's JSON error body, thrown by repositories in place of the HTTP error so callers can
// show `msg` and tell errors apart by `code` (such as "CHANNEL_ALREADY_EXISTS").
class ServerExceptionEntity : public ResponseEntity,
                              public std::exception,
                              public ServerMessageError {
public:
    ServerExceptionEntity(QString msg, std::optional<QString> code)
        : ResponseEntity{std::move(msg)}, code(std::move(code)), m_what(this->msg.toStdString()) {}

    std::optional<QString> code;

    const char* what() const noexcept override { return m_what.c_str(); }
    QString serverMessage() const override { return msg; }

    bool operator==(const ServerExceptionEntity& other) const {
        return msg == other.msg && code == other.code;
    }

private:
    // Built once: what() may not allocate.
    std::string m_what;
};
