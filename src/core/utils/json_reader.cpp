/*
 * Parses JSON with simdjson and reads typed values out of it, throwing JsonFormatError with the
 * path of the offending value when one does not fit. JsonDocument::parse takes a parser from a
 * shared pool, the document holds it while it lives, and the destructor offers it back. Values and
 * readers point into that parser's buffers, so they must not be used once their document is gone.
 * JsonReader finds an object's fields; toInteger and the JsonConvert functions copy values out as
 * plain and Qt types.
 */
#include "core/utils/json_reader.h"

#include <QJsonDocument>

#include <cmath>
#include <mutex>
#include <vector>

namespace {
QString fromView(std::string_view view) {
    // This copies the bytes, so the string outlives the parser's buffers.
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

// An index of 0 or more names an array item and the key is ignored; a negative one names a field.
// Segments "messages", 2 and "id" build up "messages[2].id".
void appendSegment(QString& path, std::string_view key, qsizetype index) {
    if (index >= 0) {
        path += QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
    } else {
        if (!path.isEmpty()) path += QLatin1Char('.');
        path += fromView(key);
    }
}
}  // namespace

// The base class is initialized first and reads the three strings for the message; only then are
// they moved into the members.
JsonFormatError::JsonFormatError(QString key, QString expected, QString actual)
    : std::runtime_error(QStringLiteral("JSON key \"%1\": expected %2, got %3")
                             .arg(key.isEmpty() ? QStringLiteral("(root)") : key, expected, actual)
                             .toStdString())
    , m_key(std::move(key))
    , m_expected(std::move(expected))
    , m_actual(std::move(actual)) {}

QString JsonValue::typeName() const {
    using simdjson::dom::element_type;
    switch (m_element.type()) {
        case element_type::ARRAY:
            return QStringLiteral("array");
        case element_type::OBJECT:
            return QStringLiteral("object");
        case element_type::INT64:
        case element_type::UINT64:
        case element_type::DOUBLE:
            return QStringLiteral("number");
        case element_type::STRING:
            return QStringLiteral("string");
        case element_type::BOOL:
            return QStringLiteral("boolean");
        case element_type::NULL_VALUE:
            return QStringLiteral("null");
    }
    return QStringLiteral("unknown");
}

QString JsonValue::path() const {
    if (!m_parent) return {};
    // The path is built by walking up the parents, so each parent must still be alive when an
    // error is reported. The root's path is empty, which JsonFormatError shows as "(root)".
    QString out = m_parent->path();
    appendSegment(out, m_key, m_index);
    return out;
}

QString JsonValue::childPath(std::string_view key) const {
    QString out = path();
    appendSegment(out, key, -1);
    return out;
}

void JsonValue::fail(const QString& expected) const {
    fail(expected, typeName());
}

void JsonValue::fail(const QString& expected, const QString& actual) const {
    // This never returns: the readers below rely on the throw and have no fallback value after it.
    // The path is put together only now, so successful reads do not pay for it.
    throw JsonFormatError(path(), expected, actual);
}

void JsonValue::failAt(std::string_view key, const QString& expected, const QString& actual) const {
    throw JsonFormatError(childPath(key), expected, actual);
}

QJsonValue JsonValue::toQJson() const {
    using simdjson::dom::element_type;
    switch (m_element.type()) {
        case element_type::ARRAY: {
            QJsonArray array;
            simdjson::dom::array items;
            if (m_element.get_array().get(items) != simdjson::SUCCESS) return {};
            // The index serves error paths only and nothing in this conversion asks for one, so 0
            // does for every item.
            for (simdjson::dom::element item : items)
                array.append(JsonValue(item, this, {}, 0).toQJson());
            return array;
        }
        case element_type::OBJECT: {
            QJsonObject object;
            simdjson::dom::object fields;
            if (m_element.get_object().get(fields) != simdjson::SUCCESS) return {};
            // Inserting replaces an earlier entry, so the last of several equal keys wins here,
            // while JsonReader::lookup returns the first.
            for (auto field : fields)
                object.insert(fromView(field.key),
                              JsonValue(field.value, this, field.key).toQJson());
            return object;
        }
        case element_type::INT64:
            return QJsonValue(static_cast<qint64>(m_element.get_int64().value_unsafe()));
        case element_type::UINT64:
            // simdjson uses this type only for integers above the signed 64-bit range. A double
            // holds them rounded: 18446744073709551615 becomes 18446744073709551616.
            return QJsonValue(static_cast<double>(m_element.get_uint64().value_unsafe()));
        case element_type::DOUBLE:
            return QJsonValue(m_element.get_double().value_unsafe());
        case element_type::STRING:
            return fromView(m_element.get_string().value_unsafe());
        case element_type::BOOL:
            return QJsonValue(m_element.get_bool().value_unsafe());
        case element_type::NULL_VALUE:
            return QJsonValue(QJsonValue::Null);
    }
    return {};
}

namespace {
// Parsers free for reuse, shared by every thread. A document holds its parser while it lives, so
// documents alive at the same time never share one. A parser's buffers stay grown for the largest
// document it read: growing them anew for every page of messages costs more than the parse, so
// they are kept across a burst of pages and dropped when the burst is over.
struct ParserPool {
    // Guards the list only; parsing itself runs outside the lock, so threads can parse at the same
    // time.
    std::mutex mutex;
    std::vector<std::unique_ptr<simdjson::dom::parser>> parsers;
};
ParserPool& parserPool() {
    // Never destroyed: a document may outlive every other static at exit.
    static auto* pool = new ParserPool;
    return *pool;
}
constexpr size_t kPooledParsers = 4;
constexpr size_t kLargestPooledCapacity = 64 * 1024 * 1024;
}  // namespace

JsonDocument::~JsonDocument() {
    // The parser is null once it has been moved out. One grown past 64 MiB is not pooled, so a
    // single huge answer does not hold its memory.
    if (!m_parser || m_parser->capacity() > kLargestPooledCapacity) return;
    auto& pool = parserPool();
    const std::lock_guard lock(pool.mutex);
    // When the pool is full the parser stays in the member and is freed after this body, with the
    // lock already released.
    if (pool.parsers.size() < kPooledParsers) pool.parsers.push_back(std::move(m_parser));
}

void JsonDocument::releasePooledParsers() {
    std::vector<std::unique_ptr<simdjson::dom::parser>> released;
    auto& pool = parserPool();
    {
        const std::lock_guard lock(pool.mutex);
        // The swap keeps the lock short: the parsers are freed when `released` goes out of scope,
        // after the inner block. Parsers of living documents are not touched and may join the pool
        // later.
        released.swap(pool.parsers);
    }
}

JsonDocument JsonDocument::parse(QByteArrayView bytes) {
    JsonDocument document;
    {
        auto& pool = parserPool();
        const std::lock_guard lock(pool.mutex);
        if (!pool.parsers.empty()) {
            document.m_parser = std::move(pool.parsers.back());
            pool.parsers.pop_back();
        }
    }
    if (!document.m_parser) document.m_parser = std::make_unique<simdjson::dom::parser>();
    // An empty body has no data pointer; the parser copies from it all the same.
    const char* data = bytes.isEmpty() ? "" : bytes.data();
    // The root refers to the parser's own buffers, not to `bytes`, which the caller may free after
    // this returns.
    const auto error =
        document.m_parser
            ->parse(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(bytes.size()))
            .get(document.m_root);
    // The throw destroys `document`, whose destructor offers the parser back to the pool, so bad
    // input does not cost a parser.
    if (error != simdjson::SUCCESS) {
        throw JsonFormatError(QString(), QStringLiteral("a JSON document"),
                              QStringLiteral("invalid JSON (%1)")
                                  .arg(QString::fromUtf8(simdjson::error_message(error))));
    }
    return document;
}

JsonReader::JsonReader(const JsonValue& value) : m_value(value) {
    if (value.element().get_object().get(m_object) != simdjson::SUCCESS)
        value.fail(QStringLiteral("object"));
    // Small objects have their fields copied into a flat array once, so repeated lookups need not
    // walk the document; larger ones leave m_indexed unset and are searched through simdjson.
    if (m_object.size() <= kIndexedFields) {
        for (auto field : m_object) m_fields[m_fieldCount++] = {field.key, field.value};
        m_indexed = true;
    }
}

// None means the key is absent; a key with a JSON null yields an element of type null, so the two
// can be told apart.
std::optional<simdjson::dom::element> JsonReader::lookup(std::string_view key) const {
    if (m_indexed) {
        for (size_t i = 0; i < m_fieldCount; ++i) {
            if (m_fields[i].key == key) return m_fields[i].value;
        }
        return std::nullopt;
    }
    simdjson::dom::element element;
    if (m_object.at_key(key).get(element) != simdjson::SUCCESS) return std::nullopt;
    return element;
}

namespace json_detail {
qint64 toInteger(const JsonValue& value) {
    using simdjson::dom::element_type;
    const auto element = value.element();
    switch (element.type()) {
        case element_type::INT64:
            return element.get_int64().value_unsafe();
        case element_type::UINT64:
            // An integer that fits a signed 64-bit number has the type INT64, so this case is
            // always out of range.
            value.fail(QStringLiteral("integer in range"),
                       QString::number(element.get_uint64().value_unsafe()));
        case element_type::DOUBLE: {
            // Fractions are cut toward zero, 2.9 to 2 and -2.9 to -2, and "1e3", which parses as a
            // double, reads as 1000. The range check must precede the cast, which is undefined for
            // values that do not fit.
            const double number = std::trunc(element.get_double().value_unsafe());
            // 2^63 is exactly representable; anything at or beyond it does not fit.
            if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0))
                value.fail(QStringLiteral("integer in range"), QString::number(number));
            return static_cast<qint64>(number);
        }
        default:
            value.fail(QStringLiteral("number"));
    }
}
}  // namespace json_detail

double JsonConvert<double>::read(const JsonValue& value) {
    double number = 0;
    // simdjson converts integers here too, so 5 reads as 5.0; integers beyond 2^53 may be rounded.
    if (value.element().get_double().get(number) != simdjson::SUCCESS)
        value.fail(QStringLiteral("number"));
    return number;
}

bool JsonConvert<bool>::read(const JsonValue& value) {
    bool flag = false;
    // Only true and false pass: 0, 1 and the text "true" are errors.
    if (value.element().get_bool().get(flag) != simdjson::SUCCESS)
        value.fail(QStringLiteral("boolean"));
    return flag;
}

QString JsonConvert<QString>::read(const JsonValue& value) {
    std::string_view text;
    if (value.element().get_string().get(text) != simdjson::SUCCESS)
        value.fail(QStringLiteral("string"));
    return fromView(text);
}

QJsonObject JsonConvert<QJsonObject>::read(const JsonValue& value) {
    // Without this check toObject would turn a value of another type into an empty object and hide
    // the mistake.
    if (!value.isObject()) value.fail(QStringLiteral("object"));
    return value.toQJson().toObject();
}
