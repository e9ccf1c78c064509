#include "data/messages/dto/narrow_to_json_converter.h"

#include "data/common/api_call.h"

QString NarrowToJsonConverter::toJson(const QList<MessageNarrowDto>& narrow) {
    // Written by hand: Qt JSON sorts an object's keys, and the terms keep operator first.
    QString out = QStringLiteral("[");
    for (const auto& term : narrow) {
        if (out.size() > 1) out += QLatin1Char(',');
        out += QStringLiteral("{\"operator\":") + compactJson(term.operator_) +
               QStringLiteral(",\"operand\":") + compactJson(term.operand) + QLatin1Char('}');
    }
    out += QLatin1Char(']');
    return out;
}
