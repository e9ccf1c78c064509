#pragma once

#include <QList>
#include <QString>

#include "data/messages/dto/message_narrow_dto.h"

// The narrow as the server's query takes it: the compact JSON text of the array of the terms'
// objects, in the order of the terms, each written {"operator":...,"operand":...}.
class NarrowToJsonConverter {
public:
    static QString toJson(const QList<MessageNarrowDto>& narrow);
};
