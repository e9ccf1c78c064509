/*
 * Trades a login token for a web session with two GET requests, one after the other, over a client
 * made for that one exchange. It hands back raw material: the cookie lines of the first answer and
 * the page text of the second. The two free functions then read the form token and the session
 * cookies out of that text, and report a missing value as an empty optional instead of throwing.
 */
#include "features/authentication/data/data_sources/web_session_data_source.h"

#include <QRegularExpression>

#include <chrono>
#include <memory>

#include "core/http/http_client.h"

using namespace std::chrono_literals;

QCoro::Task<WebSessionAnswers> WebSessionDataSource::exchange(QString baseUrl, QString loginToken) {
    HttpClientOptions options;
    options.baseUrl = baseUrl;
    // The cookies are read from the first answer itself; following a redirect would put the answer
    // of its target in that place.
    options.followRedirects = false;
    options.receiveTimeout = 10s;
    const auto client = std::make_shared<HttpClient>(options);

    HttpRequest session;
    // One segment, whatever the token holds; an empty token leaves the path ending in "/".
    session.path = QStringLiteral("/accounts/login/subdomain/") +
                   (loginToken.isEmpty() ? QString() : pathSegment(loginToken, session));
    auto sendingSession = client->send(std::move(session));
    // The page is requested only after this answer has arrived, and a failure here ends the
    // exchange before the second request.
    const HttpResponse first = co_await sendingSession;

    HttpRequest page;
    page.path = QStringLiteral("/legacy");
    auto sendingPage = client->send(std::move(page));
    const HttpResponse second = co_await sendingPage;

    WebSessionAnswers answers;
    for (const auto& [name, value] : first.headers) {
        if (name.compare("set-cookie", Qt::CaseInsensitive) != 0) continue;
        // The network layer joins repeated Set-Cookie lines with line breaks.
        for (const QByteArray& line : value.split('\n')) {
            // Blank pieces are dropped, so "a=1\n\nb=2" gives two lines.
            if (!line.trimmed().isEmpty()) answers.setCookieLines.append(line.trimmed());
        }
    }
    answers.pageBody = QString::fromUtf8(second.body);
    co_return answers;
}

std::optional<QString> findCsrfMiddlewareToken(const QString& pageBody) {
    // Matches only when `value` directly follows `name` with white space between them. The value
    // needs at least one character, so value="" counts as no token.
    static const QRegularExpression field(
        QStringLiteral(R"re(name="csrfmiddlewaretoken"\s+value="([^"]+)")re"));
    const QRegularExpressionMatch match = field.match(pageBody);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1);
}

WebSessionCookies readWebSessionCookies(const QList<QByteArray>& setCookieLines) {
    // The capture stops at the first attribute: "__Host-csrftoken=abc; Path=/" gives "abc".
    static const QRegularExpression csrf(QStringLiteral("__Host-csrftoken=([^;]+)"));
    static const QRegularExpression session(QStringLiteral("__Host-sessionid=([^;]+)"));
    const auto valueOf = [](const QRegularExpression& pattern,
                            const QString& line) -> std::optional<QString> {
        const QRegularExpressionMatch match = pattern.match(line);
        if (!match.hasMatch()) return std::nullopt;
        return match.captured(1);
    };
    WebSessionCookies cookies;
    for (const QByteArray& bytes : setCookieLines) {
        const QString line = QString::fromLatin1(bytes);
        if (line.startsWith(QLatin1String("__Host-csrftoken"))) {
            // Assigned even when nothing was captured, so a later line with an empty value clears
            // what an earlier line had set.
            cookies.csrfToken = valueOf(csrf, line);
        } else if (line.startsWith(QLatin1String("__Host-sessionid"))) {
            cookies.sessionId = valueOf(session, line);
        }
    }
    return cookies;
}
