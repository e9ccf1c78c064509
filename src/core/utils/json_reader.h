#pragma once

#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <simdjson.h>

#include <concepts>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "core/enums/enum_table.h"

// A server answer did not have the shape its record expects. Names the key (as a path such as
// "messages[3].reactions[0].emoji_code"), the expected type and what was found instead.
class JsonFormatError : public std::runtime_error {
public:
    JsonFormatError(QString key, QString expected, QString actual);

    const QString& key() const { return m_key; }
    const QString& expected() const { return m_expected; }
    const QString& actual() const { return m_actual; }

private:
    QString m_key;
    QString m_expected;
    QString m_actual;
};

// A view of one JSON value inside a parsed document. It knows where it sits (its parent and its
// key or index) so errors can name the full path; the path is only spelled out when an error is
// raised. A value is valid while its document and the values it was reached through exist:
// read it inside the call chain that reached it, and keep Qt JSON or records, not views.
class JsonValue {
public:
    JsonValue(simdjson::dom::element element, const JsonValue* parent, std::string_view key,
              qsizetype index = -1)
        : m_element(element), m_parent(parent), m_key(key), m_index(index) {}

    simdjson::dom::element element() const { return m_element; }
    simdjson::dom::element_type type() const { return m_element.type(); }
    bool isNull() const { return m_element.is_null(); }
    bool isObject() const { return m_element.is_object(); }
    bool isArray() const { return m_element.is_array(); }
    bool isString() const { return m_element.is_string(); }
    bool isNumber() const { return m_element.is_number(); }
    bool isBool() const { return m_element.is_bool(); }

    // "string", "number", "boolean", "array", "object" or "null".
    QString typeName() const;
    // The path from the document's root, "" for the root itself.
    QString path() const;
    // Path of a child of this value.
    QString childPath(std::string_view key) const;

    // Converts with the strict rules of JsonConvert<T>.
    template <typename T>
    T as() const;

    // The value as Qt JSON, for the few records that keep raw JSON.
    QJsonValue toQJson() const;

    [[noreturn]] void fail(const QString& expected) const;
    [[noreturn]] void fail(const QString& expected, const QString& actual) const;
    [[noreturn]] void failAt(std::string_view key, const QString& expected,
                             const QString& actual) const;

private:
    simdjson::dom::element m_element;
    const JsonValue* m_parent;
    std::string_view m_key;
    qsizetype m_index;
};

// A parsed document; owns the parser, so its values live as long as it does.
class JsonDocument {
public:
    // Throws JsonFormatError when the bytes are not JSON.
    static JsonDocument parse(QByteArrayView bytes);

    JsonDocument(JsonDocument&&) noexcept = default;
    JsonDocument& operator=(JsonDocument&&) noexcept = default;
    // Hands the parser back to the pool of parsers free for reuse.
    ~JsonDocument();

    // Frees the pooled parsers and their buffers; later parses grow new ones.
    static void releasePooledParsers();

    JsonValue root() const { return JsonValue(m_root, nullptr, {}); }

private:
    JsonDocument() = default;
    std::unique_ptr<simdjson::dom::parser> m_parser;
    simdjson::dom::element m_root;
};

// Strict conversions of one JSON value to a C++ type. Specialisations exist for integers (any
// number, truncated toward zero), double, bool, QString, QList<T>, wire enumerations, Qt JSON,
// JsonValue itself, and any record with `static T fromJson(const JsonValue&)`.
template <typename T>
struct JsonConvert;

template <typename T>
concept JsonRecord = requires(const JsonValue& value) {
    { T::fromJson(value) } -> std::convertible_to<T>;
};

// Reads the keys of one JSON object.
class JsonReader {
public:
    // Throws JsonFormatError unless the value is an object.
    explicit JsonReader(const JsonValue& value);

    // A key that must be present and not null.
    template <typename T>
    T required(std::string_view key) const {
        const auto element = lookup(key);
        if (!element) m_value.failAt(key, QStringLiteral("a value"), QStringLiteral("missing"));
        const JsonValue child(*element, &m_value, key);
        return child.template as<T>();
    }

    // A key that may be missing or null; any other value must have the right type.
    template <typename T>
    std::optional<T> optional(std::string_view key) const {
        const auto element = lookup(key);
        if (!element || element->is_null()) return std::nullopt;
        const JsonValue child(*element, &m_value, key);
        return child.template as<T>();
    }

    // A key that must be present but may be null (none).
    template <typename T>
    std::optional<T> nullable(std::string_view key) const {
        if (!lookup(key)) m_value.failAt(key, QStringLiteral("a value"), QStringLiteral("missing"));
        return optional<T>(key);
    }

    // Like optional<T>, with a default in place of missing or null.
    template <typename T>
    T optionalOr(std::string_view key, T fallback) const {
        auto value = optional<T>(key);
        return value ? std::move(*value) : std::move(fallback);
    }

    bool has(std::string_view key) const { return lookup(key).has_value(); }

    // Calls fn(const JsonValue&) with the key's value when it is present (null included), for
    // lenient readers that inspect types themselves.
    template <typename Fn>
    void with(std::string_view key, Fn&& fn) const {
        if (const auto element = lookup(key)) fn(JsonValue(*element, &m_value, key));
    }

    const JsonValue& value() const { return m_value; }

private:
    std::optional<simdjson::dom::element> lookup(std::string_view key) const;

    JsonValue m_value;
    simdjson::dom::object m_object;
    // The object's fields gathered in one walk, so each look-up scans a small flat array
    // instead of walking the document again. Objects with more fields fall back to at_key.
    static constexpr size_t kIndexedFields = 32;
    struct Field {
        std::string_view key;
        simdjson::dom::element value;
    };
    std::array<Field, kIndexedFields> m_fields{};
    size_t m_fieldCount = 0;
    bool m_indexed = false;

    friend class JsonValue;
};

// --- conversions ----------------------------------------------------------------------------

namespace json_detail {
qint64 toInteger(const JsonValue& value);
}

template <std::integral T>
requires(!std::same_as<T, bool>) struct JsonConvert<T> {
    static T read(const JsonValue& value) {
        const qint64 number = json_detail::toInteger(value);
        if (!std::in_range<T>(number))
            value.fail(QStringLiteral("integer in range"), QString::number(number));
        return static_cast<T>(number);
    }
};

template <>
struct JsonConvert<double> {
    static double read(const JsonValue& value);
};

template <>
struct JsonConvert<bool> {
    static bool read(const JsonValue& value);
};

template <>
struct JsonConvert<QString> {
    static QString read(const JsonValue& value);
};

template <>
struct JsonConvert<QJsonValue> {
    static QJsonValue read(const JsonValue& value) { return value.toQJson(); }
};

template <>
struct JsonConvert<QJsonObject> {
    static QJsonObject read(const JsonValue& value);
};

template <>
struct JsonConvert<JsonValue> {
    static JsonValue read(const JsonValue& value) { return value; }
};

template <typename T>
struct JsonConvert<QList<T>> {
    static QList<T> read(const JsonValue& value) {
        simdjson::dom::array array;
        if (value.element().get_array().get(array) != simdjson::SUCCESS)
            value.fail(QStringLiteral("array"));
        QList<T> out;
        out.reserve(static_cast<qsizetype>(array.size()));
        qsizetype index = 0;
        for (simdjson::dom::element item : array) {
            const JsonValue child(item, &value, {}, index++);
            out.push_back(child.template as<T>());
        }
        return out;
    }
};

namespace json_detail {
QString wireList(const auto& entries, bool numeric) {
    QString out = QStringLiteral("one of ");
    bool first = true;
    for (const auto& entry : entries) {
        if (!first) out += QStringLiteral(", ");
        first = false;
        const QString wire = QString::fromUtf8(entry.wire.data(), entry.wire.size());
        out += numeric ? wire : QLatin1Char('"') + wire + QLatin1Char('"');
    }
    return out;
}
}  // namespace json_detail

template <WireEnum E>
struct JsonConvert<E> {
    static E read(const JsonValue& value) {
        constexpr bool numeric = EnumTraits<E>::numericWire;
        const auto expected = [] { return json_detail::wireList(EnumTraits<E>::entries, numeric); };
        if constexpr (numeric) {
            if (!value.isNumber()) value.fail(expected(), value.typeName());
            const QByteArray wire = QByteArray::number(json_detail::toInteger(value));
            if (auto member = fromWire<E>(std::string_view(wire.constData(), wire.size())))
                return *member;
            value.fail(expected(), QString::fromLatin1(wire));
        } else {
            std::string_view text;
            if (value.element().get_string().get(text) != simdjson::SUCCESS)
                value.fail(expected(), value.typeName());
            if (auto member = fromWire<E>(text)) return *member;
            value.fail(expected(), QLatin1Char('"') + QString::fromUtf8(text.data(), text.size()) +
                                       QLatin1Char('"'));
        }
    }
};

template <JsonRecord T>
struct JsonConvert<T> {
    static T read(const JsonValue& value) { return T::fromJson(value); }
};

template <typename T>
T JsonValue::as() const {
    return JsonConvert<T>::read(*this);
}

// Parses bytes and reads the root as T in one go.
template <typename T>
T readJson(QByteArrayView bytes) {
    const JsonDocument document = JsonDocument::parse(bytes);
    return document.root().as<T>();
}

// The wire value of a member as Qt JSON: a number for numeric tables, else a text.
template <WireEnum E>
QJsonValue toWireJson(E value) {
    if constexpr (EnumTraits<E>::numericWire) {
        return QJsonValue(toWire(value).toLongLong());
    } else {
        return QJsonValue(toWire(value));
    }
}
