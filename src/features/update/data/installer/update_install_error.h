#pragma once

#include <QString>

#include <stdexcept>

// A step of an installation failed; the text is what the update screen shows.
class UpdateInstallError : public std::runtime_error {
public:
    explicit UpdateInstallError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};
