/*
 * Brings a link from message content to the desktop, through a scheme check, a check that
 * something can open it and, where needed, a question to the user. Views call launch, which starts
 * launchUrlSafely as a coroutine and reports the result later through finished, under a number.
 * launchUrlSafely awaits confirmExternalLaunch, which shows a QML dialog and waits for
 * DialogAnswer. The context item may go away during the question, so it is held through a QPointer
 * and looked at again afterwards.
 */
#include "core/views/link_launcher.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <QCoroSignal>

#include "core/utils/async_guard.h"
#include "core/utils/helpers.h"
#include "core/views/desktop_opener.h"

Q_LOGGING_CATEGORY(lcLinkLauncher, "corvalund.links", QtWarningMsg)

namespace {
const QUrl kDialog(QStringLiteral("qrc:/Corvalund/core/views/qml/ExternalLinkDialog.qml"));

// Turns the dialog's one answer, or its end without one, into a signal to await.
class DialogAnswer : public QObject {
    Q_OBJECT

public:
    explicit DialogAnswer(QObject* dialog) {
        // The dialog's type is defined in QML, so its signal is known by name at run time and
        // needs the string form of connect.
        connect(dialog, SIGNAL(answered(bool)), this, SLOT(take(bool)));
        connect(dialog, &QObject::destroyed, this, [this] { take(false); });
    }

Q_SIGNALS:
    void given(bool open);

public Q_SLOTS:
    void take(bool open) {
        // The first answer stands. The dialog's destruction after a real answer calls take(false)
        // as well, which must not emit a second time.
        if (m_given) return;
        m_given = true;
        Q_EMIT given(open);
    }

private:
    bool m_given = false;
};

bool isShown(const QPointer<QQuickItem>& item) {
    return item && item->window() && item->window()->isVisible() && item->isVisible();
}

// The question over the context's window, not yet open; none without a window to ask in.
QObject* openDialog(QQuickItem* context, const QUrl& url) {
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (!engine || !context->window()) return nullptr;
    QQuickItem* host = context->window()->contentItem();
    QQmlComponent component(engine, kDialog);
    // Passed at creation, so the dialog's bindings see the window and the address from the start.
    const QVariantMap initial{{QStringLiteral("parent"), QVariant::fromValue(host)},
                              {QStringLiteral("address"), launchQuestionAddress(url)}};
    QObject* dialog = component.createWithInitialProperties(initial, engine->rootContext());
    if (!dialog) {
        qCWarning(lcLinkLauncher).noquote()
            << "the link dialog did not load:" << component.errorString();
        return nullptr;
    }
    // The window's end takes it along, and with it the question.
    dialog->setParent(host);
    return dialog;
}
}  // namespace

LinkLauncher* LinkLauncher::instance() {
    static LinkLauncher* const launcher = new LinkLauncher;
    return launcher;
}

QCoro::Task<bool> LinkLauncher::launchUrlSafely(QQuickItem* context, QUrl url,
                                                bool allowContactSchemes) {
    const QPointer<QQuickItem> anchor(context);
    if (!isAllowedUrlScheme(url, allowContactSchemes)) co_return false;
    // Stripped before the question, so the address the user agrees to is the one that is opened.
    url = withoutAttachmentFields(url);
    if (!DesktopOpener::current().canOpen(url)) co_return false;
    if (needsLaunchConfirmation(url)) {
        auto asking = confirmExternalLaunch(anchor, url);
        const bool agreed = co_await std::move(asking);
        // The user may have left the view while the question was open; a late agreement then opens
        // nothing.
        if (!agreed || !isShown(anchor)) co_return false;
    }
    co_return DesktopOpener::current().open(url);
}

QCoro::Task<bool> LinkLauncher::confirmExternalLaunch(QQuickItem* context, QUrl url) {
    const QPointer<QObject> dialog = openDialog(context, url);
    if (!dialog) co_return false;
    // Not the dialog's child: the answer reaches the awaiting code later on the event loop, also
    // after a dialog that ended with its window.
    auto* answer = new DialogAnswer(dialog);
    // Set up before the dialog opens, so an answer given while it opens is not missed.
    auto given = qCoro(answer, &DialogAnswer::given);
    QMetaObject::invokeMethod(dialog, "open");
    const bool open = co_await std::move(given);
    answer->deleteLater();
    // The window may have taken the dialog along already; the QPointer is null then.
    if (dialog) dialog->deleteLater();
    co_return open;
}

int LinkLauncher::launch(QQuickItem* context, const QUrl& url, bool allowContactSchemes) {
    const int request = ++m_lastRequest;
    // Captures nothing on purpose: the lambda object is gone once launch returns, while parameters
    // live on in the coroutine's frame.
    auto run = [](LinkLauncher* self, int number, QCoro::Task<bool> launching) -> QCoro::Task<> {
        // Stays false when the launch throws, so the caller still gets a finished for its number.
        bool opened = false;
        try {
            opened = co_await std::move(launching);
        } catch (...) {
            inspectError(std::current_exception(), "LinkLauncher::launch");
        }
        // Never before the caller holds the number.
        QMetaObject::invokeMethod(
            self, [self, number, opened] { Q_EMIT self->finished(number, opened); },
            Qt::QueuedConnection);
    };
    // The task is not kept: a QCoro task starts at once and runs to its end without its handle.
    run(this, request, launchUrlSafely(context, url, allowContactSchemes));
    return request;
}

QUrl LinkLauncher::resolve(const QString& href) const {
    return parseUrlWithBase(href).value_or(QUrl());
}

QUrl LinkLauncher::meetingLink(const QString& html) const {
    const QString link = extractMeetingLink(html);
    if (link.isEmpty()) return {};
    return parseUrlWithBase(link).value_or(QUrl());
}

QString LinkLauncher::uploadPathOf(const QString& href) const {
    return uploadPathOfLink(href).value_or(QString());
}

#include "link_launcher.moc"
