#include "core/utils/secret_mask.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {
// A name is a secret's when it ends in one of these, in any case: "password", "new_password",
// "X-Api-Token", "csrfmiddlewaretoken", "Set-Cookie", "__Host-sessionid".
constexpr const char* kSecretNames[] = {"password",      "passwd", "token",     "secret",
                                        "authorization", "cookie", "sessionid", "api_key",
                                        "api-key",       "apikey"};
// The same as a pattern: a name of letters, digits, "_" and "-" ending in one of them.
constexpr auto kSecretNamePattern =
    R"re((?<![\w-])[\w-]*(?:password|passwd|token|secret|authorization|cookie|sessionid|api_key|api-key|apikey))re";
// A held value shorter than this is not masked where it shows: it would match by chance.
constexpr qsizetype kShortestHeld = 4;

// A secret's name, then what joins it to its value: name=value, "name": "value", or an HTML
// input's name="x" ... value="y" (quotes single or double), in any case. The value is the
// quoted text, or else the text up to the next delimiter. In a text cut short, a quoted value
// whose closing quote fell past the cut runs to the cut, so no part of it shows.
const QRegularExpression& secretInText(bool cut) {
    // An unquoted value of an authorization names its scheme first ("Basic x", "Bearer y").
    static const auto build = [](QLatin1StringView quoted) {
        return QRegularExpression(
            QLatin1String(kSecretNamePattern) +
                QStringLiteral(R"re((?:['"]?\s*[:=]\s*|['"][^<>]{0,200}?\bvalue\s*=\s*))re") +
                quoted +
                QStringLiteral(
                    R"re(|['"]?((?:(?:basic|bearer|digest|token|negotiate)[ \t]+)?[^"'&;,\s<>]+)))re"),
            QRegularExpression::CaseInsensitiveOption);
    };
    static const QRegularExpression whole =
        build(QLatin1StringView(R"re((?:"([^"]*)"|'([^']*)')re"));
    static const QRegularExpression atCut =
        build(QLatin1StringView(R"re((?:"([^"]*)(?:"|\z)|'([^']*)(?:'|\z))re"));
    return cut ? atCut : whole;
}

// The user-info of an address written in text: "scheme://user:password@". In a text cut short,
// an address cut before its "@" or path may hold a password: it is masked to the cut.
const QRegularExpression& userInfoInText(bool cut) {
    static const QRegularExpression whole(
        QStringLiteral(R"(\b[a-z][a-z0-9+.-]*://([^/?#@\s"'<>]+)@)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression atCut(
        QStringLiteral(R"(\b[a-z][a-z0-9+.-]*://([^/?#@\s"'<>]+)(?:@|\z))"),
        QRegularExpression::CaseInsensitiveOption);
    return cut ? atCut : whole;
}

// Replaces, from the end, every non-empty captured group of every match with the mask.
void maskCaptures(QString& text, const QRegularExpression& pattern) {
    QList<QPair<qsizetype, qsizetype>> spans;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        for (int group = 1; group <= pattern.captureCount(); ++group) {
            if (match.capturedLength(group) > 0)
                spans.append({match.capturedStart(group), match.capturedLength(group)});
        }
    }
    for (auto it = spans.crbegin(); it != spans.crend(); ++it)
        text.replace(it->first, it->second, QLatin1String(kSecretMask));
}

// Every occurrence of a held value, as it is or percent-encoded (an address, a form echoed back);
// in a text cut short, also the start of one that the cut ends in, however short (the whole
// text shows a mask there).
void maskHeld(QString& text, const QStringList& held, bool cut) {
    for (const QString& value : held) {
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(value));
        for (const QString& form : {value, encoded}) {
            text.replace(form, QLatin1String(kSecretMask));
            if (form == value && encoded == value) break;
        }
    }
    if (!cut) return;
    for (const QString& value : held) {
        for (qsizetype length = qMin(value.size() - 1, text.size()); length > 0; --length) {
            if (!text.endsWith(QStringView(value).first(length))) continue;
            text.replace(text.size() - length, length, QLatin1String(kSecretMask));
            return;
        }
    }
}

// `cut`: the text is the start of a longer one, and a secret may run past its end.
QString maskTextBefore(QString text, bool cut, const QStringList& held = {}) {
    // Both forms need one of these; most texts have neither.
    if (text.contains(QLatin1Char('=')) || text.contains(QLatin1Char(':'))) {
        maskCaptures(text, secretInText(cut));
        maskCaptures(text, userInfoInText(cut));
    }
    if (!held.isEmpty()) maskHeld(text, held, cut);
    return text;
}
}  // namespace

bool isSecretName(QStringView name) {
    for (const char* secret : kSecretNames) {
        if (name.endsWith(QLatin1String(secret), Qt::CaseInsensitive)) return true;
    }
    return false;
}

QString maskText(QString text, const QStringList& held) {
    return maskTextBefore(std::move(text), false, held);
}

QJsonObject maskHeaders(const QList<QPair<QByteArray, QByteArray>>& headers,
                        const QStringList& held) {
    QJsonObject object;
    for (const auto& [name, value] : headers) {
        const QString key = QString::fromLatin1(name);
        object.insert(key, isSecretName(key) ? QString::fromLatin1(kSecretMask)
                                             : maskText(QString::fromLatin1(value), held));
    }
    return object;
}

QString maskUrl(const QUrl& url, const QStringList& held) {
    QUrl copy(url);
    if (!copy.userInfo().isEmpty()) copy.setUserInfo(QLatin1String(kSecretMask));
    if (url.hasQuery()) {
        QUrlQuery query(url);
        auto items = query.queryItems(QUrl::FullyEncoded);
        for (auto& [key, value] : items) {
            if (isSecretName(QUrl::fromPercentEncoding(key.toUtf8())))
                value = QLatin1String(kSecretMask);
        }
        QUrlQuery masked;
        masked.setQueryItems(items);
        copy.setQuery(masked.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    QString text = copy.toString(QUrl::FullyEncoded);
    if (!held.isEmpty()) maskHeld(text, held, false);
    return text;
}

QStringList heldSecrets(QStringList values) {
    values.removeIf([](const QString& value) { return value.size() < kShortestHeld; });
    values.removeDuplicates();
    std::stable_sort(values.begin(), values.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return values;
}

namespace {
// JSON's short escapes: the character, and the letter that follows the backslash.
constexpr std::pair<char16_t, char> kShortEscapes[] = {{u'"', '"'},  {u'\\', '\\'}, {u'\b', 'b'},
                                                       {u'\f', 'f'}, {u'\n', 'n'},  {u'\r', 'r'},
                                                       {u'\t', 't'}};

bool isJsonSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The longest name isSecretName knows: a longer key is never a secret's.
constexpr qsizetype kLongestSecretName = [] {
    qsizetype most = 0;
    for (const char* name : kSecretNames)
        most = std::max<qsizetype>(most, std::char_traits<char>::length(name));
    return most;
}();

// The log's form of a JSON body, read from its bytes as they come: indented by two spaces, keys
// in the body's order, every string through maskText and the whole value of a secret's key
// replaced by the mask. It stops once the text reaches the limit, so its work and memory follow
// the limit, not the body (but for the one token that crosses the limit). Every token is masked
// whole before anything of it is written, so a cut never shows part of a secret.
class JsonLogWriter {
public:
    enum class End { complete, cut, invalid };

    JsonLogWriter(QByteArrayView body, qsizetype limit, const QStringList& held)
        : m_begin(body.data())
        , m_at(body.data())
        , m_end(body.data() + body.size())
        , m_limit(limit)
        , m_held(held) {}

    End write() {
        skipSpace();
        const End root = writeValue();
        if (root != End::complete) return root;
        while (!m_levels.empty()) {
            if (m_out.size() >= m_limit) return End::cut;
            skipSpace();
            if (m_at == m_end) return End::invalid;
            const bool object = m_levels.back().object;
            const char close = object ? '}' : ']';
            if (*m_at == close) {
                ++m_at;
                const bool empty = m_levels.back().empty;
                m_levels.pop_back();
                if (!empty) newLine();
                m_out += QLatin1Char(close);
                continue;
            }
            if (!m_levels.back().empty) {
                if (*m_at != ',') return End::invalid;
                ++m_at;
                skipSpace();
                m_out += QLatin1Char(',');
            }
            m_levels.back().empty = false;
            newLine();
            if (object) {
                const End entry = writeKey();
                if (entry != End::complete) return entry;
                if (m_secretValue) continue;
            }
            const End value = writeValue();
            if (value != End::complete) return value;
        }
        // The last token may have crossed the limit: what follows it is not looked at.
        if (m_out.size() > m_limit) return End::cut;
        skipSpace();
        return m_at == m_end ? End::complete : End::invalid;
    }

    QString& text() { return m_out; }
    // Where reading stopped: the byte that is not JSON after an invalid end.
    qsizetype offset() const { return m_at - m_begin; }
    // Whether anything but opening brackets was read: a body that fails before is no JSON at all.
    bool readToken() const { return m_readToken; }

private:
    struct Level {
        bool object;
        bool empty = true;
    };
    enum class Str { whole, cut, invalid };

    qsizetype room() const { return qMax<qsizetype>(m_limit - m_out.size(), 0); }

    void skipSpace() {
        while (m_at != m_end && isJsonSpace(*m_at)) ++m_at;
    }

    void newLine() {
        m_out += QLatin1Char('\n');
        m_out.resize(m_out.size() + 2 * static_cast<qsizetype>(m_levels.size()), QLatin1Char(' '));
    }

    // A key, its colon and, for a secret's key, its value masked whole.
    End writeKey() {
        m_secretValue = false;
        if (m_at == m_end || *m_at != '"') return End::invalid;
        QString key;
        const Str read = readString(key, qMax(room(), kLongestSecretName));
        if (read == Str::invalid) return End::invalid;
        m_readToken = true;
        const bool secret = read == Str::whole && isSecretName(key);
        if (!m_held.isEmpty()) maskHeld(key, m_held, read != Str::whole);
        appendQuoted(key, read == Str::whole);
        if (read == Str::cut) return End::cut;
        skipSpace();
        if (m_at == m_end || *m_at != ':') return End::invalid;
        ++m_at;
        skipSpace();
        m_out += QLatin1String(": ");
        if (!secret) return End::complete;
        if (!skipValue()) return End::invalid;
        appendQuoted(QString::fromLatin1(kSecretMask), true);
        m_secretValue = true;
        return End::complete;
    }

    End writeValue() {
        if (m_at == m_end) return End::invalid;
        const char c = *m_at;
        if (c == '{' || c == '[') {
            ++m_at;
            m_out += QLatin1Char(c);
            m_levels.push_back({c == '{'});
            return End::complete;
        }
        if (c == '"') {
            QString value;
            const Str read = readString(value, room());
            if (read == Str::invalid) return End::invalid;
            m_readToken = true;
            const bool whole = read == Str::whole;
            appendQuoted(maskTextBefore(std::move(value), !whole, m_held), whole);
            return whole ? End::complete : End::cut;
        }
        const char* start = m_at;
        if (!skipScalar()) return End::invalid;
        m_readToken = true;
        m_out += QLatin1String(start, m_at - start);
        return End::complete;
    }

    // A number, true, false or null, as written.
    bool skipScalar() {
        for (const char* word : {"true", "false", "null"}) {
            const auto length = static_cast<qsizetype>(qstrlen(word));
            if (m_end - m_at >= length && std::equal(word, word + length, m_at)) {
                m_at += length;
                return true;
            }
        }
        const auto digits = [this] {
            const char* from = m_at;
            while (m_at != m_end && *m_at >= '0' && *m_at <= '9') ++m_at;
            return m_at != from;
        };
        if (m_at != m_end && *m_at == '-') ++m_at;
        if (m_at != m_end && *m_at == '0')
            ++m_at;
        else if (!digits())
            return false;
        if (m_at != m_end && *m_at == '.') {
            ++m_at;
            if (!digits()) return false;
        }
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            ++m_at;
            if (m_at != m_end && (*m_at == '+' || *m_at == '-')) ++m_at;
            if (!digits()) return false;
        }
        return true;
    }

    // A secret's value of any kind, read to its end and dropped.
    bool skipValue() {
        std::vector<char> closers;
        do {
            skipSpace();
            if (m_at == m_end) return false;
            const char c = *m_at;
            if (c == '"') {
                QString none;
                if (readString(none, -1) != Str::whole) return false;
            } else if (c == '{' || c == '[') {
                closers.push_back(c == '{' ? '}' : ']');
                ++m_at;
            } else if (c == '}' || c == ']') {
                if (closers.empty() || closers.back() != c) return false;
                closers.pop_back();
                ++m_at;
            } else if (c == ',' || c == ':') {
                if (closers.empty()) return false;
                ++m_at;
            } else if (!skipScalar()) {
                return false;
            }
        } while (!closers.empty());
        return true;
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // The four hex digits of a \u escape, or -1.
    int readHex() {
        if (m_end - m_at < 4) return -1;
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigit(*m_at++);
            if (digit < 0) return -1;
            unit = unit * 16 + digit;
        }
        return unit;
    }

    // The string at the reader (on its opening quote), decoded into `into`: `cut` once it has
    // more than `most` characters and goes on. A negative `most` skips the string unread.
    // Bytes that are not UTF-8 become replacement characters.
    Str readString(QString& into, qsizetype most) {
        const bool keep = most >= 0;
        ++m_at;
        for (;;) {
            if (keep && into.size() > most) return Str::cut;
            // A byte gives at most one character: this many bytes cannot overshoot by much.
            const qsizetype budget =
                keep ? qMin<qsizetype>(m_end - m_at, most - into.size() + 1) : m_end - m_at;
            const char* run = m_at;
            const char* stop = m_at + budget;
            while (m_at != stop && *m_at != '"' && *m_at != '\\' &&
                   static_cast<unsigned char>(*m_at) >= 0x20)
                ++m_at;
            // Not in the middle of a character.
            while (m_at == stop && m_at != m_end &&
                   (static_cast<unsigned char>(*m_at) & 0xC0) == 0x80) {
                ++m_at;
                ++stop;
            }
            if (keep && m_at != run) into += QString::fromUtf8(run, m_at - run);
            if (m_at == m_end) return Str::invalid;
            const char c = *m_at;
            if (c == '"') {
                ++m_at;
                return Str::whole;
            }
            if (c != '\\') {
                if (static_cast<unsigned char>(c) < 0x20) return Str::invalid;
                continue;  // the budget ran out
            }
            if (++m_at == m_end) return Str::invalid;
            const char escaped = *m_at++;
            char16_t unit = 0;
            if (escaped == 'u') {
                const int code = readHex();
                if (code < 0) return Str::invalid;
                unit = static_cast<char16_t>(code);
            } else if (escaped == '/') {
                unit = u'/';
            } else {
                const auto* known =
                    std::find_if(std::begin(kShortEscapes), std::end(kShortEscapes),
                                 [escaped](const auto& pair) { return pair.second == escaped; });
                if (known == std::end(kShortEscapes)) return Str::invalid;
                unit = known->first;
            }
            if (!keep) continue;
            if (QChar::isHighSurrogate(unit)) {
                // Its pair must follow as an escape of its own, or the half stands for nothing.
                const char* back = m_at;
                if (m_end - m_at >= 2 && m_at[0] == '\\' && m_at[1] == 'u') {
                    m_at += 2;
                    const int low = readHex();
                    if (low >= 0 && QChar::isLowSurrogate(static_cast<char16_t>(low))) {
                        into += QChar(unit);
                        into += QChar(static_cast<char16_t>(low));
                        continue;
                    }
                }
                m_at = back;
                into += QChar(QChar::ReplacementCharacter);
            } else if (QChar::isLowSurrogate(unit)) {
                into += QChar(QChar::ReplacementCharacter);
            } else {
                into += QChar(unit);
            }
        }
    }

    // `text` as a JSON string; without its closing quote when it was cut.
    void appendQuoted(QStringView text, bool closed) {
        m_out += QLatin1Char('"');
        qsizetype run = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c >= 0x20 && c != u'"' && c != u'\\') continue;
            m_out += text.mid(run, i - run);
            run = i + 1;
            const auto* known = std::find_if(std::begin(kShortEscapes), std::end(kShortEscapes),
                                             [c](const auto& pair) { return pair.first == c; });
            if (known != std::end(kShortEscapes)) {
                m_out += QLatin1Char('\\');
                m_out += QLatin1Char(known->second);
            } else {
                m_out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
            }
        }
        m_out += text.mid(run);
        if (closed) m_out += QLatin1Char('"');
    }

    const char* m_begin;
    const char* m_at;
    const char* m_end;
    qsizetype m_limit;
    const QStringList& m_held;
    QString m_out;
    std::vector<Level> m_levels;
    bool m_secretValue = false;
    bool m_readToken = false;
};

// Bodies are read from their start only: at most this many bytes per character of the limit.
constexpr qsizetype kBytesPerCharacter = 4;

// Raw control bytes other than white space: a picture, an archive, not a text.
bool isBinary(QByteArrayView bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f';
    });
}

// `text` cut to `limit` characters, not between the halves of a surrogate pair.
void cutTo(QString& text, qsizetype limit) {
    if (text.size() <= limit) return;
    if (limit > 0 && text.at(limit - 1).isHighSurrogate()) --limit;
    text.truncate(limit);
}

QString cutNote(qsizetype bodySize) {
    return QStringLiteral("… (cut: the answer has %1 bytes)").arg(bodySize);
}

QString maskedText(QByteArrayView body, qsizetype limit, const QStringList& held) {
    const QByteArrayView start =
        body.first(limit >= body.size() / kBytesPerCharacter
                       ? body.size()
                       : qMin(body.size(), limit * kBytesPerCharacter + kBytesPerCharacter));
    if (isBinary(start)) return QStringLiteral("(%1 bytes of binary data)").arg(body.size());
    QString text = QString::fromUtf8(start);
    const bool cut = text.size() > limit || start.size() < body.size();
    cutTo(text, limit);
    text = maskTextBefore(std::move(text), cut, held);
    // A value shorter than the mask grows the text.
    cutTo(text, limit);
    if (cut) text += cutNote(body.size());
    return text;
}

}  // namespace

// A body that starts as JSON but turns out not to be is shown as far as it was JSON, masked
// as such, with a note where it stopped: read on as text, a secret's value under a key the
// text forms do not know (an Authorization header echoed back) would show. A body that fails
// on its first token after its brackets is no JSON at all and is shown as text.
QString maskBody(const QByteArray& body, qsizetype limit, const QStringList& held) {
    qsizetype first = 0;
    while (first < body.size() && isJsonSpace(body[first])) ++first;
    if (first == body.size() || (body[first] != '{' && body[first] != '[')) {
        return maskedText(body, limit, held);
    }
    JsonLogWriter writer(QByteArrayView(body).sliced(first), limit, held);
    const JsonLogWriter::End end = writer.write();
    if (end == JsonLogWriter::End::invalid && !writer.readToken())
        return maskedText(body, limit, held);
    QString& text = writer.text();
    if (end == JsonLogWriter::End::invalid) {
        cutTo(text, limit);
        text += QStringLiteral("… (not JSON from byte %1 of %2 on: the rest is not shown)")
                    .arg(first + writer.offset())
                    .arg(body.size());
    } else if (end == JsonLogWriter::End::cut) {
        cutTo(text, limit);
        text += cutNote(body.size());
    }
    // Built by appending, so it has spare room: the log squeezes what it keeps.
    return std::move(text);
}
