/*
 * Holds the input, error and busy state behind the sign-in screens and passes the work to an
 * AuthCubit. The view calls an invokable such as submit, which starts a matching coroutine through
 * fireAndForget; that checks its input, awaits the cubit and emits finished with the next route. A
 * form or the cubit can be destroyed during an await, so the coroutines that await the cubit keep
 * QPointers to both and test them before using either again. With no cubit set, a submission ends
 * early.
 */
#include "features/authentication/sign_in_forms.h"

#include <QClipboard>
#include <QGuiApplication>

#include "core/utils/async_guard.h"
#include "core/utils/helpers.h"
#include "features/authentication/auth_cubit.h"

namespace {
QString trimmedClipboardText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text().trimmed() : QString();
}
}  // namespace

QString PublicServerPreset::url() {
    return QStringLiteral(CORVALUND_PUBLIC_SERVER_URL);
}

QString PublicServerPreset::label() {
    return QStringLiteral(CORVALUND_PUBLIC_SERVER_LABEL);
}

QString PublicServerPreset::logo() {
    return QStringLiteral(CORVALUND_PUBLIC_SERVER_LOGO);
}

void OrganizationLinkForm::setText(const QString& text) {
    m_text = text;
    m_hasError = !isOrganizationLinkAcceptable(text);
    Q_EMIT changed();
}

// The blank test is separate from the error flag because a new form has no text and no error yet.
bool OrganizationLinkForm::canSubmit() const {
    return !m_text.trimmed().isEmpty() && !m_hasError;
}

void OrganizationLinkForm::paste() {
    const QString text = trimmedClipboardText();
    if (!text.isEmpty()) setText(text);
}

// Runs the check through setText, so the view also shows its outcome. The qualified canSubmit call
// bypasses the override in PasteBaseUrlForm: only the link decides here, not a running submission.
QString OrganizationLinkForm::checkedAddress() {
    setText(m_text);
    return OrganizationLinkForm::canSubmit() ? m_text.trimmed() : QString();
}

void PasteBaseUrlForm::setAuth(AuthCubit* auth) {
    m_auth = auth;
    Q_EMIT changed();
}

// Adds two busy checks to the link check: this form's own submission and one the cubit reports as
// pending.
bool PasteBaseUrlForm::canSubmit() const {
    const bool holderBusy = m_auth && m_auth->state().pasteBaseUrlPending;
    return OrganizationLinkForm::canSubmit() && !m_submitting && !holderBusy;
}

void PasteBaseUrlForm::submit() {
    fireAndForget(submitAndWait(), "PasteBaseUrlForm.submit");
}

void PasteBaseUrlForm::choosePublicServer() {
    fireAndForget(choosePublicServerAndWait(), "PasteBaseUrlForm.choosePublicServer");
}

QCoro::Task<> PasteBaseUrlForm::submitAndWait() {
    if (m_submitting) co_return;
    const QString address = checkedAddress();
    if (address.isEmpty()) co_return;
    co_await registerAddress(address, QStringLiteral("/messenger"));
}

QCoro::Task<> PasteBaseUrlForm::choosePublicServerAndWait() {
    co_await registerAddress(PublicServerPreset::url(), QStringLiteral("/auth"));
}

// Both strings are taken by value because the coroutine outlives the caller's arguments. The busy
// flag is raised before the first suspension, so a second submitAndWait started meanwhile returns
// at once.
QCoro::Task<> PasteBaseUrlForm::registerAddress(QString address, QString next) {
    QPointer<PasteBaseUrlForm> self(this);
    const QPointer<AuthCubit> auth = m_auth;
    if (!auth) co_return;
    m_submitting = true;
    Q_EMIT changed();
    co_await auth->saveBaseUrl(address);
    // After the await the form may be gone; no member may be touched before this test.
    if (!self) co_return;
    m_submitting = false;
    Q_EMIT changed();
    // An address that could not be registered keeps the user here, with the holder's reason.
    if (auth && auth->state().hasBaseUrl) Q_EMIT finished(next);
}

void PasteCodeForm::setAuth(AuthCubit* auth) {
    m_auth = auth;
    Q_EMIT changed();
}

void PasteCodeForm::setText(const QString& text) {
    m_text = text;
    Q_EMIT changed();
}

void PasteCodeForm::paste() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    const QString text = clipboard->text().trimmed();
    // The text is read before the clipboard is emptied below; blank text leaves the typed code as
    // it was.
    if (!text.isEmpty()) setText(text);
    clipboard->setText(QString());
}

void PasteCodeForm::submit() {
    fireAndForget(submitAndWait(), "PasteCodeForm.submit");
}

QCoro::Task<> PasteCodeForm::submitAndWait() {
    QPointer<PasteCodeForm> self(this);
    const QPointer<AuthCubit> auth = m_auth;
    const QString code = m_text.trimmed();
    if (code.isEmpty() || m_submitting || !auth) co_return;
    m_submitting = true;
    Q_EMIT changed();
    // The exception is held back so that the busy flag is cleared first; otherwise a failed code
    // would leave the form unable to submit. It is rethrown last, for the caller that awaits or
    // guards this task.
    std::exception_ptr failure;
    try {
        co_await auth->parsePastedZulipCode(code);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    m_submitting = false;
    Q_EMIT changed();
    if (auth && auth->state().isAuthorized) Q_EMIT finished(QStringLiteral("/messenger"));
    if (failure) std::rethrow_exception(failure);
}

void SignInForm::setAuth(AuthCubit* auth) {
    m_auth = auth;
    Q_EMIT changed();
}

void SignInForm::togglePasswordVisibility() {
    m_passwordHidden = !m_passwordHidden;
    Q_EMIT changed();
}

void SignInForm::emailEdited() {
    // Returning early avoids a changed signal on each keystroke when there is no message to
    // remove.
    if (m_emailError.isEmpty()) return;
    m_emailError.clear();
    Q_EMIT changed();
}

void SignInForm::passwordEdited() {
    if (m_passwordError.isEmpty()) return;
    m_passwordError.clear();
    Q_EMIT changed();
}

void SignInForm::reloadServerSettings() {
    // Later on the event loop: the view asks from inside a change of the state it reads.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_auth)
                fireAndForget(m_auth->getServerSettings(), "SignInForm.reloadServerSettings");
        },
        Qt::QueuedConnection);
}

void SignInForm::submit(const QString& email, const QString& password) {
    fireAndForget(submitAndWait(email, password), "SignInForm.submit");
}

void SignInForm::loginWithMethod(const QString& loginUrl) {
    fireAndForget(loginWithMethodAndWait(loginUrl), "SignInForm.loginWithMethod");
}

void SignInForm::logoutFromOrganization() {
    QPointer<SignInForm> self(this);
    const QPointer<AuthCubit> auth = m_auth;
    if (!auth) return;
    // The task runs synchronously up to its first suspension, and that part may already destroy
    // this form, hence the self test below. The route is announced without waiting for the task to
    // end.
    fireAndForget(auth->clearBaseUrl(), "SignInForm.logoutFromOrganization");
    if (self) Q_EMIT finished(QStringLiteral("/paste-base-url"));
}

QCoro::Task<> SignInForm::submitAndWait(QString email, QString password) {
    QPointer<SignInForm> self(this);
    const QPointer<AuthCubit> auth = m_auth;
    // Both fields are checked before returning, so an invalid e-mail and an empty password are
    // reported together. A field that passes gets an empty message, which also clears the one from
    // the previous attempt.
    m_emailError = validateEmail(email).value_or(QString());
    m_passwordError = password.isEmpty() ? QStringLiteral("Password can not be empty") : QString();
    Q_EMIT changed();
    if (!m_emailError.isEmpty() || !m_passwordError.isEmpty() || !auth) co_return;
    auto signingIn = auth->login(email.trimmed(), std::move(password));
    co_await signingIn;
    // Reached only when login did not throw; an exception leaves the coroutine at the await and no
    // route is announced.
    if (self) Q_EMIT finished(QStringLiteral("/messenger"));
}

QCoro::Task<> SignInForm::loginWithMethodAndWait(QString loginUrl) {
    QPointer<SignInForm> self(this);
    const QPointer<AuthCubit> auth = m_auth;
    if (!auth) co_return;
    const QString realm = auth->state().realmUri();
    const bool opened = co_await auth->startOidcMobileFlow(std::move(loginUrl), realm);
    // The route follows only when the flow reports that it opened; otherwise the user stays on the
    // sign-in screen.
    if (self && opened) Q_EMIT finished(QStringLiteral("/paste-token"));
}
