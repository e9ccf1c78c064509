#pragma once

#include <QObject>

#include <QtQml/qqmlregistration.h>
#include <memory>

#include "domain/messages/use_cases/messages_use_cases.h"

// Provisional stand-in for the message readers dialog's state holder: what it is built from.
class MessageReadersCubit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("provided by the root view")

public:
    explicit MessageReadersCubit(std::shared_ptr<GetMessageReadersUseCase> getMessageReaders)
        : m_getMessageReaders(std::move(getMessageReaders)) {}

private:
    std::shared_ptr<GetMessageReadersUseCase> m_getMessageReaders;
};
