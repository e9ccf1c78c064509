#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>

class AuthCubit;

// What the sign-in screens do besides drawing: the checks, the clipboard, and one submission at
// a time. Each form is created by its view and asks the app-wide sign-in holder; `finished`
// names the route the view goes to next.

// The public server offered beside a typed address; settings of the build.
struct PublicServerPreset {
    static QString url();
    // Empty: the product's own public server, named in the user's language by the views.
    static QString label();
    // A qrc: address of the logo image.
    static QString logo();
};

// The organization link of the add-organization dialog: checked on every change, pasted from
// the clipboard, and the public server offered beside it. The dialog closes with the address
// that `checkedAddress` gives.
class OrganizationLinkForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(QString publicServerUrl READ publicServerUrl CONSTANT)
    Q_PROPERTY(QString publicServerLabel READ publicServerLabel CONSTANT)
    Q_PROPERTY(QString publicServerLogo READ publicServerLogo CONSTANT)

public:
    explicit OrganizationLinkForm(QObject* parent = nullptr) : QObject(parent) {}

    QString text() const { return m_text; }
    // Every change is checked at once.
    void setText(const QString& text);
    bool hasError() const { return m_hasError; }
    // A link is typed and it passes the check.
    virtual bool canSubmit() const;
    QString publicServerUrl() const { return PublicServerPreset::url(); }
    QString publicServerLabel() const { return PublicServerPreset::label(); }
    QString publicServerLogo() const { return PublicServerPreset::logo(); }

    // The clipboard's text, trimmed, when it holds any; the clipboard stays as it was.
    Q_INVOKABLE void paste();
    Q_INVOKABLE void clear() { setText(QString()); }
    // Checks the link again: the trimmed link when it may be added, else "".
    Q_INVOKABLE QString checkedAddress();

Q_SIGNALS:
    void changed();

private:
    QString m_text;
    bool m_hasError = false;
};

// The server-address screen: the link as above, registered through the sign-in holder one
// submission at a time.
class PasteBaseUrlForm : public OrganizationLinkForm {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AuthCubit* auth READ auth WRITE setAuth NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)

public:
    explicit PasteBaseUrlForm(QObject* parent = nullptr) : OrganizationLinkForm(parent) {}

    AuthCubit* auth() const { return m_auth; }
    void setAuth(AuthCubit* auth);
    bool canSubmit() const override;
    bool submitting() const { return m_submitting; }

    // Registers the trimmed address once, unless a submission runs or the link is not valid;
    // then "/messenger", whether the registration worked or not.
    Q_INVOKABLE void submit();
    // Registers the public server; then "/auth".
    Q_INVOKABLE void choosePublicServer();

    QCoro::Task<> submitAndWait();
    QCoro::Task<> choosePublicServerAndWait();

Q_SIGNALS:
    void finished(const QString& route);

private:
    QCoro::Task<> registerAddress(QString address, QString next);

    QPointer<AuthCubit> m_auth;
    bool m_submitting = false;
};

class PasteCodeForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AuthCubit* auth READ auth WRITE setAuth NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)

public:
    explicit PasteCodeForm(QObject* parent = nullptr) : QObject(parent) {}

    AuthCubit* auth() const { return m_auth; }
    void setAuth(AuthCubit* auth);
    QString text() const { return m_text; }
    void setText(const QString& text);
    bool canSubmit() const { return !m_text.trimmed().isEmpty() && !m_submitting; }
    bool submitting() const { return m_submitting; }

    // The clipboard's text, trimmed, when it holds any; the clipboard is emptied either way,
    // so the code does not stay there.
    Q_INVOKABLE void paste();
    Q_INVOKABLE void clear() { setText(QString()); }
    // Hands the trimmed code to the holder once at a time; "/messenger" once signed in.
    Q_INVOKABLE void submit();
    QCoro::Task<> submitAndWait();

Q_SIGNALS:
    void changed();
    void finished(const QString& route);

private:
    QPointer<AuthCubit> m_auth;
    QString m_text;
    bool m_submitting = false;
};

class SignInForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AuthCubit* auth READ auth WRITE setAuth NOTIFY changed)
    Q_PROPERTY(bool passwordHidden READ passwordHidden NOTIFY changed)
    Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)

public:
    explicit SignInForm(QObject* parent = nullptr) : QObject(parent) {}

    AuthCubit* auth() const { return m_auth; }
    void setAuth(AuthCubit* auth);
    bool passwordHidden() const { return m_passwordHidden; }
    QString emailError() const { return m_emailError; }
    QString passwordError() const { return m_passwordError; }

    Q_INVOKABLE void togglePasswordVisibility();
    // The user edits a field: its message from the last submission no longer applies.
    Q_INVOKABLE void emailEdited();
    Q_INVOKABLE void passwordEdited();
    // Fetches the current server's public settings again (its sign-in methods), on a later
    // turn of the event loop.
    Q_INVOKABLE void reloadServerSettings();
    // Checks both fields; when they pass, signs in with the e-mail trimmed and the password as
    // typed, then "/messenger". A failed sign-in shows through the holder's message.
    Q_INVOKABLE void submit(const QString& email, const QString& password);
    // Opens the method's login page in the browser; then "/paste-token" (the paste-code page).
    Q_INVOKABLE void loginWithMethod(const QString& loginUrl);
    // Forgets the current server address; then "/paste-base-url".
    Q_INVOKABLE void logoutFromOrganization();

    QCoro::Task<> submitAndWait(QString email, QString password);
    QCoro::Task<> loginWithMethodAndWait(QString loginUrl);

Q_SIGNALS:
    void changed();
    void finished(const QString& route);

private:
    QPointer<AuthCubit> m_auth;
    bool m_passwordHidden = true;
    QString m_emailError;
    QString m_passwordError;
};
