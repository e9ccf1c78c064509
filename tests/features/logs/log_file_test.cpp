/*
 * Tests how logged records become lines in a log file, and how that file is created, guarded and
 * copied. Records are built by hand, by a route observer or by a real HTTP client talking to a
 * fake server. They are then either formatted directly with logFileText or added to an AppLogger
 * whose LogsCubit writes them into a temporary folder. A cubit has to exist, and still be open,
 * when a record is added for that record to be expected on disk. The copy test needs no logger,
 * but changes environment variables of the whole process and so puts them back.
 */
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "await_task.h"
#include "core/http/http_client.h"
#include "core/http_interceptors/request_logger.h"
#include "core/utils/app_logger.h"
#include "core/utils/secret_mask.h"
#include "fake_chat_server.h"
#include "features/logs/data/log_file_text.h"
#include "features/logs/data/log_file_writer.h"
#include "features/logs/logs_cubit.h"
#include "navigation/route_observer.h"
#include "test_registry.h"

using test_support::await;

namespace {
using MakeRecord = std::function<AppLogger::Record()>;

// The closing line of a record. In the file a newline follows it, so counting this line with its
// newline counts the records written.
const QString kDashes(61, QLatin1Char('-'));

// Fills the record by position, so the values must keep the order of Record's members. The fixed
// title turns up in no expected text, which shows that the file leaves it out. Without a body
// argument the body is a null string, as the bodiless rows need.
AppLogger::Record record(AppLogger::Kind kind, QString message, QString body = {}) {
    return {{},
            kind,
            QStringLiteral("title"),
            QStringLiteral("text"),
            std::move(message),
            std::move(body)};
}

// What the route observer hands the logger for one change of one page.
AppLogger::Record routeRecord(RouteChange change, QHash<QString, QString> params, QVariant extra) {
    // A fresh logger makes the last history entry the observer's own. The observer must log the
    // change at once, because constLast needs a list that is not empty.
    auto logger = std::make_shared<AppLogger>();
    RoutePage page;
    page.name = QStringLiteral("/chat");
    page.location = QStringLiteral("/direct-messages/5/7");
    page.params = std::move(params);
    page.extra = std::move(extra);
    LoggerRouteObserver(logger).didChange(change, page, nullptr);
    return logger->history().constLast();
}

// A file that is missing or cannot be opened reads as empty, so a caller cannot tell it from an
// empty one.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly drops earlier content, so a second call replaces the file. A short write
// counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// On Unix, Qt reports the current user's rights as separate User flags beside the Owner ones.
// Checks therefore use two sets: nothing may be set outside kOwnerUser, and all of kOwnerOnly must
// be set.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerUser = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadUser | QFileDevice::WriteUser;
}  // namespace

// Lets QtTest keep a std::function in a data column. It must stand at global scope and before the
// first addColumn or QFETCH of that type.
Q_DECLARE_METATYPE(MakeRecord)

class LogFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recordText_data() {
        QTest::addColumn<MakeRecord>("make");
        QTest::addColumn<QString>("expected");  // none: the record is not written

        // The makers run after this method has returned, so they capture the address by value; a
        // reference would dangle.
        const QString url = QStringLiteral("https://chat.example.com/api/v1/users/me");
        QTest::newRow("request") << MakeRecord([=] {
            return record(AppLogger::Kind::request, url);
        }) << "http-request | 9:05:03 7ms | " + url + "\n" + kDashes;
        // The compact body passed in is expected back indented over several lines, starting right
        // after "response: ".
        QTest::newRow("response with a JSON body")
            << MakeRecord([=] {
                   return record(AppLogger::Kind::response, url,
                                 maskBody(R"({"result":"success","user":{"id":5}})"));
               })
            << "http-response | 9:05:03 7ms | " + url +
                   "\nresponse: {\n  \"result\": \"success\",\n  \"user\": {\n    \"id\": 5\n  "
                   "}\n}\n" +
                   kDashes;
        QTest::newRow("response without a body")
            << MakeRecord([=] { return record(AppLogger::Kind::response, url); })
            << "http-response | 9:05:03 7ms | " + url + "\n" + kDashes;
        // The double space survives here: white space is collapsed in the message but not in a
        // text body.
        QTest::newRow("response with a text body") << MakeRecord([=] {
            return record(AppLogger::Kind::response, url, maskBody("plain  text"));
        }) << "http-response | 9:05:03 7ms | " + url + "\nresponse: plain  text\n" + kDashes;
        QTest::newRow("error") << MakeRecord([=] { return record(AppLogger::Kind::error, url); })
                               << "http-error | 9:05:03 7ms | " + url + "\n" + kDashes;
        // userId is given first but chatId is expected first. QHash has no fixed order, so the
        // text can only be stable if the keys are sorted.
        QTest::newRow("route pushed with arguments")
            << MakeRecord([] {
                   return routeRecord(RouteChange::push, {{"userId", "7"}, {"chatId", "5"}},
                                      QStringLiteral("hello"));
               })
            << "route | 9:05:03 7ms | Open route named /chat Arguments: {chatId: 5, userId: 7} "
               "hello\n" +
                   kDashes;
        QTest::newRow("route popped without arguments")
            << MakeRecord([] { return routeRecord(RouteChange::pop, {}, {}); })
            << "route | 9:05:03 7ms | Close route named /chat\n" + kDashes;
        QTest::newRow("white space runs become one space")
            << MakeRecord([] { return record(AppLogger::Kind::request, "  a \t\n b  "); })
            << "http-request | 9:05:03 7ms | a b\n" + kDashes;
        // A null QString marks a record that must give no text at all.
        QTest::newRow("white space only")
            << MakeRecord([] { return record(AppLogger::Kind::request, " \n\t "); }) << QString();
        QTest::newRow("a kind the file does not keep")
            << MakeRecord([] { return record(AppLogger::Kind::message, "started"); }) << QString();
    }

    void recordText() {
        QFETCH(MakeRecord, make);
        QFETCH(QString, expected);
        AppLogger::Record made = make();
        // A fixed time makes the text predictable: 9:05:03 and 7 ms show that minutes and seconds
        // are padded to two digits, while hours and milliseconds are not.
        made.time = QDateTime(QDate(2024, 5, 1), QTime(9, 5, 3, 7));
        const std::optional<QString> text = logFileText(made);
        if (expected.isNull()) {
            QVERIFY2(!text, qPrintable(text.value_or(QString())));
        } else {
            QVERIFY(text);
            QCOMPARE(*text, expected);
        }
    }

    // The password sign-in's answer, through the real client and logger, reaches the file with
    // its key masked; nothing else of the answer is lost.
    void signInAnswerIsMasked() {
        QTemporaryDir folder;
        FakeChatServer server;
        server.on("POST", "/api/v1/fetch_api_key",
                  FakeResponse::success({{"api_key", "K3y-S3cr3t"}, {"email", "ann@example.com"}}));
        auto logger = std::make_shared<AppLogger>();
        LogsCubit logs(logger, buildLogFileWriter(folder.path()));
        HttpClient client;
        // Links the chain: the client passes its traffic to the interceptor, which adds records to
        // the logger that the cubit writes from.
        client.addInterceptor(std::make_shared<RequestLogger>(logger));
        HttpRequest request;
        request.method = "POST";
        request.baseUrl = server.baseUrl() + "/api/v1";
        request.path = QStringLiteral("/fetch_api_key");
        request.body = FormBody{{{"username", "ann@example.com"}, {"password", "pw"}}};
        await(client.send(request));

        const QString file = QString::fromUtf8(contentOf(*logs.getLogFilePath()));
        QVERIFY2(!file.contains("K3y-S3cr3t"), qPrintable(file));
        // Looks for these two letters anywhere in the file, so an address or answer containing
        // them would also fail here.
        QVERIFY2(!file.contains("pw"), qPrintable(file));
        QVERIFY2(file.contains(QStringLiteral("\"api_key\": \"%1\"").arg(kSecretMask)),
                 qPrintable(file));
        QVERIFY(file.contains("\"email\": \"ann@example.com\""));
        QCOMPARE(file.count(QRegularExpression("^http-request \\| .*/api/v1/fetch_api_key$",
                                               QRegularExpression::MultilineOption)),
                 1);
        QCOMPARE(file.count(QRegularExpression("^http-response \\| .*/api/v1/fetch_api_key$",
                                               QRegularExpression::MultilineOption)),
                 1);
    }

    // Two runs append to one file, readable by its owner alone; a file an older run left open
    // to others is narrowed.
    void fileIsPrivateAndGrowsAcrossRuns_data() {
        QTest::addColumn<bool>("leftOpenBefore");
        QTest::newRow("made by the first run") << false;
        QTest::newRow("left readable by others") << true;
    }

    void fileIsPrivateAndGrowsAcrossRuns() {
        QFETCH(bool, leftOpenBefore);
        QTemporaryDir folder;
        const QString path = folder.filePath("corvalund_logs");
        if (leftOpenBefore) {
            QVERIFY(writeFile(path, "older\n"));
            QVERIFY(QFile::setPermissions(
                path, kOwnerUser | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        // Each pass stands for one run: its logger and cubit are destroyed before the next pass
        // opens the same file.
        for (const QString& address :
             {QStringLiteral("https://a.example/1"), QStringLiteral("https://a.example/2")}) {
            auto logger = std::make_shared<AppLogger>();
            LogsCubit logs(logger, buildLogFileWriter(folder.path()));
            QCOMPARE(logs.getLogFilePath(), std::optional<QString>(path));
            logger->add(record(AppLogger::Kind::request, address));
        }
        QCOMPARE(QFile::permissions(path) & ~kOwnerUser, QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(path) & kOwnerOnly, kOwnerOnly);
        const QString file = QString::fromUtf8(contentOf(path));
        // Checks both rows at once: older content must still be at the start, and without it the
        // file must not begin that way.
        QCOMPARE(file.startsWith("older\n"), leftOpenBefore);
        QVERIFY(file.indexOf("https://a.example/1") < file.indexOf("https://a.example/2"));
        QCOMPARE(file.count(kDashes + '\n'), 2);
    }

    // Records made after close, and every record when the folder cannot be made, are dropped.
    void writesNothingWhenClosedOrUnset() {
        QTemporaryDir folder;
        auto logger = std::make_shared<AppLogger>();
        QVERIFY(writeFile(folder.filePath("file"), "x"));
        // "file" is a regular file, so no folder can be made beneath it. Both cubits share one
        // logger, so the single record added below tests the two cases together.
        LogsCubit unset(logger, buildLogFileWriter(folder.filePath("file/sub")));
        QCOMPARE(unset.getLogFilePath(), std::nullopt);
        LogsCubit closed(logger, buildLogFileWriter(folder.path()));
        closed.close();
        logger->add(record(AppLogger::Kind::request, "https://a.example/"));
        QCOMPARE(contentOf(folder.filePath("corvalund_logs")), QByteArray());
    }

    void saveCopy_data() {
        QTest::addColumn<QString>("home");  // relative to the temporary folder; "-" empty
        QTest::addColumn<bool>("makeDownloads");
        QTest::addColumn<bool>("found");
        QTest::newRow("downloads under home") << "home" << true << true;
        QTest::newRow("home without downloads") << "home" << false << false;
        QTest::newRow("home set empty") << "-" << false << false;
    }

    // A copy saved twice replaces the first; with no downloads folder nothing is written.
    void saveCopy() {
        QFETCH(QString, home);
        QFETCH(bool, makeDownloads);
        QFETCH(bool, found);
        QTemporaryDir root;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        const QString homePath = home == "-" ? QString() : root.filePath(home);
        if (!homePath.isEmpty()) QVERIFY(QDir().mkpath(homePath));
        // A row with an empty home must keep makeDownloads false, or this path would become
        // "/Downloads" at the file system root.
        if (makeDownloads) QVERIFY(QDir().mkpath(homePath + "/Downloads"));
        qputenv("HOME", homePath.toLocal8Bit());
        // No user-dirs file names another downloads folder.
        qputenv("XDG_CONFIG_HOME", root.filePath("config").toLocal8Bit());
        // A failed check returns from the method early, so a guard does the restoring. Otherwise
        // later rows and tests in this process would keep the temporary home.
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            qputenv("XDG_CONFIG_HOME", oldConfig);
        });

        const std::optional<QString> downloads = LogFileCopy::downloadsDirectory();
        QCOMPARE(bool(downloads), found);
        if (!found) return;
        // Canonical paths resolve symbolic links, so a temporary folder reached through a link
        // still compares equal.
        QCOMPARE(QDir(*downloads).canonicalPath(), QDir(homePath + "/Downloads").canonicalPath());
        const QString log = root.filePath("corvalund_logs");
        // The second content is shorter on purpose of the check: writing over the first without
        // truncating would leave "second\nun\n".
        for (const QByteArray& content : {QByteArray("first run\n"), QByteArray("second\n")}) {
            QVERIFY(writeFile(log, content));
            const std::optional<QString> copy = LogFileCopy::save(log, *downloads);
            QCOMPARE(copy, std::optional<QString>(QDir(*downloads).filePath("corvalund_logs")));
            QCOMPARE(contentOf(*copy), content);
            QCOMPARE(QFile::permissions(*copy) & ~kOwnerUser, QFileDevice::Permissions());
        }
        // Listing hidden files too shows that saving leaves no dot-named helper file beside the
        // copy.
        QCOMPARE(QDir(*downloads).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"corvalund_logs"});
        QCOMPARE(LogFileCopy::save(root.filePath("missing"), *downloads), std::nullopt);
    }
};

CORVALUND_TEST(LogFileTest)
#include "log_file_test.moc"
