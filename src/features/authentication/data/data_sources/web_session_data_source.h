#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// What the server answers when a login token is exchanged for a web session.
struct WebSessionAnswers {
    // The "Set-Cookie" lines of the exchange answer, in order.
    QList<QByteArray> setCookieLines;
    // The body of the server's web page that follows, which carries a form's CSRF token.
    QString pageBody;
};

// The browser sign-in's exchange of a login token for a web session. Each exchange has its own
// HTTP client: no interceptors, no cookie store, no redirects followed (a 3xx answer counts as
// success), so no stored credential of any server goes with it and no cookie follows a
// redirect elsewhere.
class WebSessionDataSource {
public:
    virtual ~WebSessionDataSource() = default;
    // GET /accounts/login/subdomain/<token> then GET /legacy on `baseUrl`; an answer above 399,
    // or none, throws HttpError.
    virtual QCoro::Task<WebSessionAnswers> exchange(QString baseUrl, QString loginToken);
};

// The CSRF token of the page's form field "csrfmiddlewaretoken", if any.
std::optional<QString> findCsrfMiddlewareToken(const QString& pageBody);

// The session cookies an answer set: a later line of a name overrides an earlier one.
struct WebSessionCookies {
    std::optional<QString> csrfToken;
    std::optional<QString> sessionId;
};
WebSessionCookies readWebSessionCookies(const QList<QByteArray>& setCookieLines);
