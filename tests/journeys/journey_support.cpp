/*
 * Runs a fake chat server as a child process and drives the program window against it for the
 * journey tests. The server's output is gathered line by line into one growing list, and a test
 * takes lineCount() as a mark before it acts, then asks for the lines, requests or forms after
 * that mark. That list grows only while the event loop runs, so the waits spin it. Window steps
 * find items by object name and wait for them before clicking. A failed check inside a void step
 * leaves just that step, so callers test QTest::currentTestFailed() before going on.
 */
#include "journey_support.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "chat_list_fixture.h"
#include "core/utils/app_logger.h"
#include "demo_organization.h"
#include "rich_messages.h"
#include "test_certificate.h"
#include "view_harness.h"

namespace journeys {

// The output handler is connected before the start so that no early line is missed. The error
// channel goes straight to the test's own, which keeps it out of the parsed lines. Starting does
// not block: a server that fails to start shows up in waitUntilReady().
ServerProcess::ServerProcess(const QString& tlsFolder) {
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(CORVALUND_FAKE_SERVER),
                    {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--tls-folder"),
                     tlsFolder, QStringLiteral("--heartbeat"), QStringLiteral("10")});
}

// Asks the server to quit and closes its input, then allows 15 s before killing it and 5 s more
// for the kill to take effect. A process that has already ended is left alone.
ServerProcess::~ServerProcess() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.write("quit\n");
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(15000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

// Ends early when the process stops, so a server that cannot start does not cost the whole wait.
QString ServerProcess::waitUntilReady() {
    (void)QTest::qWaitFor(
        [this] { return !m_url.isEmpty() || m_process.state() == QProcess::NotRunning; },
        kStepWait);
    return m_url;
}

// The newline ends the command. Returning means the bytes were written, not that the server acted
// on them, so take lineCount() before sending and wait for the answer after that mark.
void ServerProcess::send(const QString& command) {
    m_process.write(command.toUtf8() + '\n');
    m_process.waitForBytesWritten(5000);
}

// Looks through the lines again from `after` on each poll, so a line that came before the call
// counts too. The result is an index into the whole output, fit for line() or as a later mark:
// with `after` 5 the search begins at index 5, the sixth line.
qsizetype ServerProcess::waitForLine(const QString& prefix, qsizetype after, int timeoutMs) {
    qsizetype found = -1;
    (void)QTest::qWaitFor(
        [&] {
            for (qsizetype i = after; i < m_lines.size() && found < 0; ++i) {
                if (m_lines[i].startsWith(prefix)) found = i;
            }
            return found >= 0;
        },
        timeoutMs);
    return found;
}

// Reads what has arrived so far and does not wait. Call registrations() first when requests just
// made must be included.
QList<ServerRequest> ServerProcess::requestsSince(qsizetype after) const {
    QList<ServerRequest> out;
    for (qsizetype i = after; i < m_lines.size(); ++i) {
        const QStringList parts = m_lines[i].split(QLatin1Char(' '));
        // "request GET /api/v1/drafts 200" has four words; a fifth word marks a request that
        // carried a credential. Lines with another number of words are skipped.
        if ((parts.size() == 4 || parts.size() == 5) && parts[0] == QLatin1String("request"))
            out.append({parts[1], parts[2], parts[3].toInt(), parts.size() == 5});
    }
    return out;
}

// The path must match exactly, even when it ends with a slash, unlike in forms().
int ServerProcess::count(const QString& method, const QString& path, qsizetype after) const {
    int n = 0;
    for (const ServerRequest& request : requestsSince(after))
        n += request.method == method && request.path == path;
    return n;
}

QList<QVariantMap> ServerProcess::forms(const QString& method, const QString& path,
                                        qsizetype after) const {
    QList<QVariantMap> out;
    for (qsizetype i = after; i < m_lines.size(); ++i) {
        // form METHOD PATH {...}: the fields may hold spaces, the path holds none.
        const QString& line = m_lines[i];
        if (!line.startsWith(QLatin1String("form "))) continue;
        if (line.section(QLatin1Char(' '), 1, 1) != method) continue;
        const QString at = line.section(QLatin1Char(' '), 2, 2);
        // With "/a/" a form for "/a/7" is taken; with "/a" only "/a" itself is.
        if (path.endsWith(QLatin1Char('/')) ? !at.startsWith(path) : at != path) continue;
        // Everything from the fourth word on is the JSON, spaces included. Text that does not
        // parse as an object still adds an empty map, so the size of the list remains the number
        // of matching lines.
        out.append(QJsonDocument::fromJson(line.section(QLatin1Char(' '), 3).toUtf8())
                       .object()
                       .toVariantMap());
    }
    return out;
}

// In "message sent to 1 ..." the number is field 3, counted from zero. `after` has to be taken
// before the message is sent, or its line may be missed.
int ServerProcess::liveQueuesReached(qsizetype after) {
    const qsizetype line = waitForLine(QStringLiteral("message sent to "), after, kStepWait);
    return line < 0 ? -1 : m_lines[line].section(QLatin1Char(' '), 3, 3).toInt();
}

// The mark is taken before the command, so an answer to an earlier call is not mistaken for this
// one. Callers also use the wait to let the request lines printed before the answer come in.
int ServerProcess::registrations() {
    const qsizetype before = lineCount();
    send(QStringLiteral("registrations"));
    const qsizetype line = waitForLine(QStringLiteral("registrations "), before, kStepWait);
    return line < 0 ? -1 : m_lines[line].section(QLatin1Char(' '), 1).toInt();
}

// A line still without its newline stays in the process's buffer until the rest comes. Lines are
// only appended, which keeps indexes handed out earlier valid. The first "ready " line gives the
// address, from its seventh character on; later ones, as after an outage, leave it unchanged.
void ServerProcess::readLines() {
    while (m_process.canReadLine()) {
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        if (line.startsWith(QLatin1String("ready ")) && m_url.isEmpty()) m_url = line.mid(6);
        m_lines.append(line);
    }
}

namespace {
// The process's TLS configuration before a certificate was trusted.
std::optional<QSslConfiguration>& untrusted() {
    static std::optional<QSslConfiguration> configuration;
    return configuration;
}
}  // namespace

// The static folder lives until the process exits and is then removed. An empty string means it
// could not be created, which the test classes check before using it.
QString serverTlsFolder() {
    static QTemporaryDir folder;
    return folder.isValid() ? folder.path() : QString();
}

void trustServerCertificate(const QString& tlsFolder) {
    // Saved on the first call only: a later call could find a certificate already added and would
    // save that as the untrusted state.
    if (!untrusted()) untrusted() = QSslConfiguration::defaultConfiguration();
    const TestCertificate certificate = TestCertificate::inFolder(tlsFolder);
    QFile file(certificate.certificateFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    const auto trusted = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    // Data that is not a PEM certificate gives an empty list, which stops here before the default
    // configuration is touched.
    QCOMPARE(trusted.size(), 1);
    configuration.addCaCertificates(trusted);
    // The default applies to connections made from now on, so this has to run before the program
    // connects.
    QSslConfiguration::setDefaultConfiguration(configuration);
}

void forgetServerCertificate() {
    if (untrusted()) QSslConfiguration::setDefaultConfiguration(*untrusted());
}

void retype(ViewHarness& harness, const QString& field, const QString& text) {
    QObject* item = harness.find(field);
    QVERIFY2(item, qPrintable(field));
    harness.type(item, QString());
    // The key goes to the window and so to the item with the focus; the text typed next replaces
    // the selection.
    QTest::keyClick(harness.window(), Qt::Key_A, Qt::ControlModifier);
    harness.type(item, text);
}

// Visibility here includes that of the parents, but not the position: an item scrolled out of a
// list's view still counts. A missing item, or an object that is not a visual item, counts as not
// visible.
bool visible(ViewHarness& harness, const QString& name) {
    auto* item = qobject_cast<QQuickItem*>(harness.find(name));
    return item && item->isVisible();
}

// A hidden list gives 0 even while its model holds rows, so 0 can mean empty, hidden or absent.
int chatRows(ViewHarness& harness) {
    auto* list = qobject_cast<QQuickItem*>(harness.find(QStringLiteral("chatList")));
    return list && list->isVisible() ? list->property("count").toInt() : 0;
}

namespace {
void collectStandIns(QQuickItem* item, QStringList& found) {
    for (QQuickItem* child : item->childItems()) {
        // Skipping a hidden item skips its whole subtree, so pages kept alive behind the current
        // one are not reported.
        if (!child->isVisible()) continue;
        const QString type = QString::fromLatin1(child->metaObject()->className());
        // Compared by prefix because QML adds a generated suffix to the class names of its types.
        if (type.startsWith(QLatin1String("PlaceholderPage")) ||
            type.startsWith(QLatin1String("RouteErrorPage"))) {
            // A property the page does not have reads as an empty string, so both can be joined
            // whichever page it is.
            found.append(type + QLatin1Char(' ') + child->property("routeName").toString() +
                         child->property("location").toString());
        }
        collectStandIns(child, found);
    }
}
}  // namespace

QStringList standIns(ViewHarness& harness) {
    QStringList found;
    if (harness.window()) collectStandIns(harness.window()->contentItem(), found);
    return found;
}

QString describe(const QList<ServerRequest>& requests) {
    QStringList lines;
    for (const ServerRequest& request : requests)
        lines.append(QStringLiteral("  %1 %2 -> %3%4")
                         .arg(request.method, request.path)
                         .arg(request.status)
                         .arg(request.credential ? QStringLiteral(" (credential)") : QString()));
    return lines.join(QLatin1Char('\n'));
}

// Searches depth first: a child is tested before its own descendants, and those before the next
// sibling. `root` itself is not tested, and nothing under a hidden item is found.
QQuickItem* shownItem(QQuickItem* root, const QString& name) {
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible()) continue;
        if (child->objectName() == name) return child;
        if (QQuickItem* found = shownItem(child, name)) return found;
    }
    return nullptr;
}

QQuickItem* item(ViewHarness& harness, const QString& name) {
    return qobject_cast<QQuickItem*>(harness.find(name));
}

void clickWhenShown(ViewHarness& harness, const QString& name) {
    QTRY_VERIFY2_WITH_TIMEOUT(visible(harness, name), qPrintable(name), kStepWait);
    harness.click(item(harness, name));
}

// A width of exactly 1024 is narrow; kWide has 1280 and kNarrow 400.
bool isWide(QSize size) {
    return size.width() > 1024;
}

RequestCounter::RequestCounter(AppLogger& logger, QString start)
    : RequestCounter(logger, std::move(start), false) {}

RequestCounter::RequestCounter(AppLogger& logger, QString start, bool answers)
    : m_start(std::move(start)) {
    const AppLogger::Kind kind = answers ? AppLogger::Kind::response : AppLogger::Kind::request;
    // Counting begins with construction, and an empty start matches each record of the chosen
    // kind. With this object as the context, the connection ends when the counter is destroyed.
    connect(&logger, &AppLogger::recorded, this, [this, kind](const AppLogger::Record& record) {
        if (record.kind == kind && record.title.startsWith(m_start)) ++m_count;
    });
}

// Wide windows use `id` and narrow ones `row`. The drawer is opened only if its row is not showing
// yet, and the last wait lets it close so that it does not cover the next click. The wide path
// returns right after the click, so callers wait for the selection themselves.
void selectOrganization(ViewHarness& harness, bool wide, qint64 id, int row) {
    if (wide) return clickWhenShown(harness, QStringLiteral("organization_%1").arg(id));
    const QString name = QStringLiteral("organizationRow%1").arg(row);
    if (!visible(harness, name)) clickWhenShown(harness, QStringLiteral("appBarLeading"));
    clickWhenShown(harness, name);
    QTRY_VERIFY_WITH_TIMEOUT(!visible(harness, name), kStepWait);
}

void showChatRow(ViewHarness& harness, qint64 chatId) {
    QQuickItem* list = item(harness, QStringLiteral("chatList"));
    QVERIFY(list);
    auto* model = list->property("model").value<QAbstractItemModel*>();
    QVERIFY(model);
    const int role = model->roleNames().key("chatId", -1);
    QVERIFY(role >= 0);
    // Searches the model, not the items on screen, because a list view creates items only for rows
    // near its viewport. A chat the model has not loaded yet fails the test.
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data(role).toLongLong() != chatId) continue;
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row),
                                  Q_ARG(int, 0 /* ListView.Beginning */));
        QTRY_VERIFY_WITH_TIMEOUT(
            visible(harness, QStringLiteral("chatItem_") + QString::number(chatId)), kStepWait);
        return;
    }
    QFAIL("the chat is not in the list");
}

QQuickItem* openIdeasTopic(ViewHarness& harness) {
    showChatRow(harness, ChatListFixture::channelChatId(2));
    if (QTest::currentTestFailed()) return nullptr;
    // The topics may still show under the row from an earlier visit; a tap would fold them.
    if (!visible(harness, QStringLiteral("topicItem_ideas"))) {
        harness.click(QStringLiteral("chatItem_") +
                      QString::number(ChatListFixture::channelChatId(2)));
        // The topics slide open under the row: tapped once the box has grown to them.
        [&] {
            // The macro leaves with a bare return, which a function returning a pointer does not
            // allow, hence the lambda; its failure is picked up just after.
            QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("topicItem_ideas")),
                                     kStepWait);
        }();
        if (QTest::currentTestFailed()) return nullptr;
    }
    // The click waits until the box two levels above has grown to the height of the topics. The
    // result of the wait is dropped, so after a timeout the click is still made.
    QQuickItem* topics = item(harness, QStringLiteral("topicsUnderChat"));
    (void)QTest::qWaitFor(
        [&] { return topics->parentItem()->parentItem()->height() == topics->height(); },
        kStepWait);
    harness.click(QStringLiteral("topicItem_ideas"));
    // The channel's messages come first, then the topic's in their place; the list of a
    // conversation left may still show meanwhile.
    QQuickItem* list = nullptr;
    const auto topicShown = [&] {
        list = item(harness, QStringLiteral("messagesListView"));
        if (!list || !list->isVisible()) return false;
        auto* messages = list->property("model").value<QAbstractItemModel*>();
        const int subject = messages->roleNames().key("subject", -1);
        // The topic holds the rich messages and at least one more: for 12 bodies, 13 rows are
        // needed. Each row must also be of "ideas", which rules out the channel's mixed messages
        // shown first.
        if (messages->rowCount() < rich_messages::bodies().size() + 1) return false;
        for (int row = 0; row < messages->rowCount(); ++row)
            if (messages->index(row, 0).data(subject).toString() != QLatin1String("ideas"))
                return false;
        return true;
    };
    if (!QTest::qWaitFor(topicShown, kStepWait)) {
        // Reported as a warning and a null result, not through a test macro, so callers have to
        // check the pointer.
        qWarning(list ? "the topic's messages did not come" : "the conversation did not open");
        return nullptr;
    }
    return list;
}

void startSignedIn(ViewHarness& harness, const QString& url, QSize size) {
    const OrganizationEntity organization =
        harness.addOrganizationAt(QString::fromLatin1(DemoOrganization::name), url,
                                  QStringLiteral("/static/images/realm-icon.png"));
    // Organization and credential are stored before the services start, so that start-up finds
    // them and no sign-in form is needed.
    harness.storeCredentials(organization, QString::fromLatin1(DemoOrganization::email),
                             QString::fromLatin1(DemoOrganization::apiKey));
    harness.startServices();
    QVERIFY(harness.openWindow(size));
    QTRY_VERIFY_WITH_TIMEOUT(chatRows(harness) >= 10, kLongWait);
    QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
}

// Returns once the form is submitted; callers wait for the chat list, or for an error, themselves.
void signIn(ViewHarness& harness, const QString& url) {
    QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("organizationLinkField")), kStepWait);
    harness.type(harness.find(QStringLiteral("organizationLinkField")), url);
    QObject* add = harness.find(QStringLiteral("addOrganizationButton"));
    QTRY_VERIFY_WITH_TIMEOUT(add->property("enabled").toBool(), kStepWait);
    harness.click(add);
    enterCredentials(harness);
}

// Also used alone where the form appears without the address screen, as after a rejected
// credential. The fields may then hold earlier text, so they are retyped.
void enterCredentials(ViewHarness& harness) {
    QTRY_VERIFY_WITH_TIMEOUT(visible(harness, QStringLiteral("emailField")), kLongWait);
    QVERIFY2(standIns(harness).isEmpty(), qPrintable(standIns(harness).join(", ")));
    retype(harness, QStringLiteral("emailField"), QString::fromLatin1(DemoOrganization::email));
    retype(harness, QStringLiteral("passwordField"),
           QString::fromLatin1(DemoOrganization::password));
    QObject* login = harness.find(QStringLiteral("loginButton"));
    QTRY_VERIFY_WITH_TIMEOUT(login->property("enabled").toBool(), kStepWait);
    harness.click(login);
}

}  // namespace journeys
