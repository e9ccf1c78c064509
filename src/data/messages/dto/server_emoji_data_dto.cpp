/*
 * Turns the code_to_names object into a list of code and names pairs, walking the fields instead
 * of looking up known keys.
 */
#include "data/messages/dto/server_emoji_data_dto.h"

ServerEmojiDataDto ServerEmojiDataDto::fromJson(const JsonValue& value) {
    const JsonReader r(value);
    const JsonValue codes = r.required<JsonValue>("code_to_names");
    simdjson::dom::object object;
    if (codes.element().get_object().get(object) != simdjson::SUCCESS)
        codes.fail(QStringLiteral("object"));
    ServerEmojiDataDto dto;
    dto.codeToNames.reserve(static_cast<qsizetype>(object.size()));
    for (const auto field : object) {
        // Passing the parent and key ties each value to its place in the data, for use when a read
        // fails.
        const JsonValue names(field.value, &codes, field.key);
        dto.codeToNames.append(
            {QString::fromUtf8(field.key.data(), static_cast<qsizetype>(field.key.size())),
             names.as<QList<QString>>()});
    }
    return dto;
}
