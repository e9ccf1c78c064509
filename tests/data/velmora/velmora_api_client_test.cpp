/*
 * Runs the Velmora API client against a fake HTTP server and checks both directions: the request
 * that arrives (method, encoded path, JSON body) and the record or error that the answer turns
 * into. Table-driven tests come in pairs: a function ending in _data fills the rows and its
 * namesake runs once per row. A row can carry the client call itself as a Call, so one test body
 * serves many operations. The later tests go up through client provider, data source, repository
 * and use case, and check that the server selected in the test environment decides where requests
 * go.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <functional>
#include <memory>

#include "await_task.h"
#include "core/config/app_constants.h"
#include "core/http/http_client.h"
#include "data/velmora/data_sources/velmora_services_data_source.h"
#include "data/velmora/repositories/velmora_services_repository_impl.h"
#include "data/velmora/velmora_api_client.h"
#include "data/velmora/velmora_client_provider.h"
#include "domain/velmora/use_cases/velmora_use_cases.h"
#include "fake_chat_server.h"
#include "json_expectations.h"
#include "test_environment.h"
#include "test_registry.h"
#include "velmora_fixtures.h"

using test_support::await;
using namespace velmora_fixtures;

namespace {
// One operation of the client; its result wrapped for comparison, invalid for none.
using Call = std::function<QVariant(VelmoraApiClient&)>;

// T has to be named by the caller, because it can't be deduced from a lambda passed as
// std::function. The operation is captured by copy, since the table keeps the Call after the _data
// function and its locals are gone.
template <typename T>
Call returning(std::function<QCoro::Task<T>(VelmoraApiClient&)> operation) {
    return [operation](VelmoraApiClient& client) {
        // An operation without a result has nothing to wrap, so the branch is chosen at compile
        // time; the invalid QVariant then equals the QVariant() put in the row.
        if constexpr (std::is_void_v<T>) {
            await(operation(client));
            return QVariant();
        } else {
            return QVariant::fromValue(await(operation(client)));
        }
    };
}

// A main client with no interceptors whose default base points at the server's REST API.
std::shared_ptr<HttpClient> mainClient(const FakeChatServer& server) {
    HttpClientOptions options;
    // The /api/v1 path differs from the vendor base /corvalund/v1/, so a request wrongly built on
    // the main base shows up in the received path.
    options.baseUrl = server.baseUrl() + "/api/v1";
    return std::make_shared<HttpClient>(options);
}

// A successful status with a body that can't be parsed as JSON: operations without a result must
// still succeed on it, which shows that they don't read the answer.
const FakeResponse kNotJson{200, "<html>ok</html>", "text/html", {}, 0};
}  // namespace

// These stand at global scope because the macro specializes a Qt template. They let a Call be a
// table column and the records, alone or in a QList, travel inside a QVariant.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(FolderDto)
Q_DECLARE_METATYPE(FolderItemDto)
Q_DECLARE_METATYPE(VelmoraServiceDto)

class VelmoraApiClientTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Collection paths end in a slash and single-record paths do not, as in folders/ against
    // folders/f1; the rows pin that down exactly.
    void operations_data() {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");  // as received
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QVariant>("result");

        const QVariant folders = QVariant::fromValue(QList<FolderDto>{folder()});
        const QVariant items = QVariant::fromValue(QList<FolderItemDto>{item()});
        const FakeResponse folderAnswer = FakeResponse::json(folderJson());
        const FakeResponse itemAnswer = FakeResponse::json(itemJson());
        const QByteArray none;

        QTest::newRow("getFolders")
            << returning<QList<FolderDto>>([](auto& c) { return c.getFolders(); }) << "GET"
            << "/corvalund/v1/folders/" << none << FakeResponse::json(QJsonArray{folderJson()})
            << folders;
        // The call passes no unread messages, yet the body must carry an empty array for them. The
        // colour value is above 2147483647, so this row also catches a signed 32-bit conversion.
        QTest::newRow("createFolder")
            << returning<FolderDto>([](auto& c) {
                   return c.createFolder({"Work", 4282339765, FolderSystemType::created});
               })
            << "POST"
            << "/corvalund/v1/folders/"
            << QByteArray(
                   "{\"title\": \"Work\", \"background_color_value\": 4282339765,"
                   " \"unread_messages\": [], \"system_type\": \"created\"}")
            << folderAnswer << QVariant::fromValue(folder());
        // The request says Home and 255 while the answer says Work and 4282339765. The expected
        // result is the answer's, so echoing the request back would fail.
        QTest::newRow("updateFolder")
            << returning<FolderDto>([](auto& c) {
                   return c.updateFolder("f1", {"Home", 255});
               })
            << "PUT"
            << "/corvalund/v1/folders/f1"
            << QByteArray("{\"title\": \"Home\", \"background_color_value\": 255}") << folderAnswer
            << QVariant::fromValue(folder());
        QTest::newRow("deleteFolder, answer ignored")
            << returning<void>([](auto& c) { return c.deleteFolder("f1"); }) << "DELETE"
            << "/corvalund/v1/folders/f1" << none << kNotJson << QVariant();
        QTest::newRow("getAllFoldersItems")
            << returning<QList<FolderItemDto>>([](auto& c) { return c.getAllFoldersItems(); })
            << "GET"
            << "/corvalund/v1/folder_items/" << none << FakeResponse::json(QJsonArray{itemJson()})
            << items;
        QTest::newRow("getFolderItems")
            << returning<QList<FolderItemDto>>([](auto& c) { return c.getFolderItems("f1"); })
            << "GET"
            << "/corvalund/v1/folders/f1/items/" << none
            << FakeResponse::json(QJsonArray{itemJson()}) << items;
        // An unset order_index must be sent as an explicit null; leaving the key out would make
        // the two JSON documents differ.
        QTest::newRow("createFolderItem sends order_index null")
            << returning<FolderItemDto>([](auto& c) {
                   return c.createFolderItem("f1", {42, std::nullopt});
               })
            << "POST"
            << "/corvalund/v1/folders/f1/items/"
            << QByteArray("{\"chat_id\": 42, \"order_index\": null}") << itemAnswer
            << QVariant::fromValue(item());
        // Sends 3 but gets a record whose order_index is null, so again the result has to come
        // from the answer.
        QTest::newRow("updateFolderItem")
            << returning<FolderItemDto>([](auto& c) { return c.updateFolderItem("f1", "i1", {3}); })
            << "PUT"
            << "/corvalund/v1/folders/f1/items/i1" << QByteArray("{\"order_index\": 3}")
            << itemAnswer << QVariant::fromValue(item());
        QTest::newRow("deleteFolderItem")
            << returning<void>([](auto& c) { return c.deleteFolderItem("f1", "i1"); }) << "DELETE"
            << "/corvalund/v1/folders/f1/items/i1" << none << kNotJson << QVariant();
        QTest::newRow("pinFolderItem")
            << returning<void>([](auto& c) { return c.pinFolderItem("f1", "i1"); }) << "POST"
            << "/corvalund/v1/folders/f1/items/i1/actions/pin/invoke" << none << kNotJson
            << QVariant();
        QTest::newRow("unpinFolderItem")
            << returning<void>([](auto& c) { return c.unpinFolderItem("f1", "i1"); }) << "POST"
            << "/corvalund/v1/folders/f1/items/i1/actions/unpin/invoke" << none << kNotJson
            << QVariant();
        QTest::newRow("getServices")
            << returning<QList<VelmoraServiceDto>>([](auto& c) { return c.getServices(); }) << "GET"
            << "/corvalund/v1/services/" << none << FakeResponse::json(QJsonArray{serviceJson()})
            << QVariant::fromValue(QList<VelmoraServiceDto>{service()});
    }

    // Compares the result first, then the recorded request, which exists only once the call has
    // been awaited.
    void operations() {
        QFETCH(Call, call);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(FakeResponse, answer);
        QFETCH(QVariant, result);

        FakeChatServer server;
        // The pattern takes whatever path arrives, so a wrong path fails in the path comparison
        // below, which prints both values, and not as an unanswered route.
        server.onPattern(method, ".*", [answer](const RecordedRequest&) { return answer; });
        VelmoraApiClient client(mainClient(server), server.baseUrl() + "/corvalund/v1/");

        QCOMPARE(call(client), result);
        // Exactly one request: a retry or an extra lookup would fail here even if the result is
        // right.
        QCOMPARE(server.requestCount(), 1);
        const RecordedRequest received = server.lastRequest();
        QCOMPARE(received.method, method);
        QCOMPARE(received.path, path);
        // An empty expectation means no body at all, not an empty JSON object. This covers the pin
        // and unpin calls too, although they are POST requests.
        if (body.isEmpty()) {
            QVERIFY(received.body.isEmpty());
        } else {
            QCOMPARE(received.header("content-type"), QByteArray("application/json"));
            // Both sides are parsed before comparing, so key order and spacing in the row's text
            // don't matter.
            QCOMPARE(QJsonDocument::fromJson(received.body), QJsonDocument::fromJson(body));
        }
    }

    // An id from an answer can never add segments, a query or a fragment, or climb a level.
    void idsStayOneSegment_data() {
        QTest::addColumn<QString>("folderUuid");
        QTest::addColumn<QString>("itemUuid");
        QTest::addColumn<QString>("path");  // as received; "" when the call is refused

        // Slash, question mark, hash and space become %2F, %3F, %23 and %20. The dots in "../e"
        // may stay as they are, because the encoded slash keeps them inside a longer segment.
        QTest::newRow("delimiters and blanks")
            << "a/b?c#d ../e"
            << "x y"
            << "/corvalund/v1/folders/a%2Fb%3Fc%23d%20..%2Fe/items/x%20y/actions/pin/invoke";
        // A bare percent sign would be read as the start of an escape, so it becomes %25; ü is
        // sent as its two UTF-8 bytes, C3 BC.
        QTest::newRow("percent and non-ASCII")
            << "50%"
            << "ü"
            << "/corvalund/v1/folders/50%25/items/%C3%BC/actions/pin/invoke";
        // Encoding can't help for an id that is just "." or "..": URL rules treat %2E like a plain
        // dot, so the segment could still be resolved away. Such ids have to be refused.
        QTest::newRow("dot-dot folder") << ".."
                                        << "i1" << QString();
        QTest::newRow("dot item") << "f1"
                                  << "." << QString();
        // An empty id would leave two slashes in a row, items//actions, and no longer name an
        // item.
        QTest::newRow("empty item") << "f1" << QString() << QString();
    }

    // Uses the pin call because it takes both ids and has fixed segments after each, so one
    // request checks both positions.
    void idsStayOneSegment() {
        QFETCH(QString, folderUuid);
        QFETCH(QString, itemUuid);
        QFETCH(QString, path);

        FakeChatServer server;
        server.onPattern("POST", ".*", [](const RecordedRequest&) { return kNotJson; });
        VelmoraApiClient client(mainClient(server), server.baseUrl() + "/corvalund/v1/");
        if (path.isEmpty()) {
            try {
                await(client.pinFolderItem(folderUuid, itemUuid));
                // Reached only if the call returns normally; QFAIL records the failure and leaves
                // the test function.
                QFAIL("the call was not refused");
            } catch (const HttpError& error) {
                QCOMPARE(error.kind(), HttpError::Kind::unknown);
            }
            // The refusal has to come before anything is sent, not from the server's answer.
            QCOMPARE(server.requestCount(), 0);
        } else {
            await(client.pinFolderItem(folderUuid, itemUuid));
            QCOMPARE(server.lastRequest().path, path);
        }
    }

    // The key column is the place of the bad value inside the answer, empty for the root. The
    // actual column is what was found there: a JSON type name, "missing", or the quoted text when
    // the type fits but the value is unknown.
    void malformedAnswersFailWhole_data() {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("actual");

        const Call folders = returning<QList<FolderDto>>([](auto& c) { return c.getFolders(); });
        const Call items =
            returning<QList<FolderItemDto>>([](auto& c) { return c.getFolderItems("f1"); });
        const Call services =
            returning<QList<VelmoraServiceDto>>([](auto& c) { return c.getServices(); });
        // The values sent don't matter here, as only the answer is malformed. This is the one call
        // in the table that uses POST.
        const Call created = returning<FolderDto>([](auto& c) {
            return c.createFolder({"Work", 1, FolderSystemType::created});
        });
        // Takes the record by value, so each row alters its own copy of the fixture. An undefined
        // value removes the key, any other value replaces it.
        const auto changed = [](QJsonObject record, const QString& key, const QJsonValue& value) {
            if (value.isUndefined()) {
                record.remove(key);
            } else {
                record.insert(key, value);
            }
            return record;
        };
        // Undefined stands for an absent key and differs from QJsonValue(), which is null; the
        // rows expect "missing" for the first and "null" for the second.
        const QJsonValue missing(QJsonValue::Undefined);

        QTest::newRow("folder without uuid")
            << folders << QJsonValue(QJsonArray{changed(folderJson(), "uuid", missing)})
            << "[0].uuid"
            << "missing";
        // The first folder is good and the second is not, hence index 1. One unknown system_type
        // must fail the whole answer; the good folder is not returned alone.
        QTest::newRow("archive folder fails the list")
            << folders
            << QJsonValue(QJsonArray{folderJson(), changed(folderJson(), "system_type", "archive")})
            << "[1].system_type"
            << "\"archive\"";
        QTest::newRow("colour as text")
            << folders
            << QJsonValue(QJsonArray{changed(folderJson(), "background_color_value", "#ff0000")})
            << "[0].background_color_value"
            << "string";
        QTest::newRow("unread as object")
            << folders
            << QJsonValue(QJsonArray{changed(folderJson(), "unread_messages", QJsonObject())})
            << "[0].unread_messages"
            << "object";
        // The text "2" is not converted to a number, and the reported place includes the index
        // within the inner array.
        QTest::newRow("unread id as text")
            << folders
            << QJsonValue(QJsonArray{changed(folderJson(), "unread_messages", QJsonArray{1, "2"})})
            << "[0].unread_messages[1]"
            << "string";
        // A list wrapped in an object is not unwrapped; the error is at the root, so the key is
        // empty.
        QTest::newRow("folders as object")
            << folders << QJsonValue(QJsonObject{{"folders", QJsonArray{folderJson()}}}) << ""
            << "object";
        QTest::newRow("item folder_uuid null")
            << items << QJsonValue(QJsonArray{changed(itemJson(), "folder_uuid", QJsonValue())})
            << "[0].folder_uuid"
            << "null";
        QTest::newRow("item without chat_id")
            << items << QJsonValue(QJsonArray{changed(itemJson(), "chat_id", missing)})
            << "[0].chat_id"
            << "missing";
        // The fixture has null here and reads well, so null is accepted for order_index while text
        // is not.
        QTest::newRow("item order_index as text")
            << items << QJsonValue(QJsonArray{changed(itemJson(), "order_index", "1")})
            << "[0].order_index"
            << "string";
        QTest::newRow("item pinned_at as number")
            << items << QJsonValue(QJsonArray{changed(itemJson(), "pinned_at", 1714725000)})
            << "[0].pinned_at"
            << "number";
        QTest::newRow("service without icon")
            << services
            << QJsonValue(QJsonArray{serviceJson(), changed(serviceJson(), "icon", missing)})
            << "[1].icon"
            << "missing";
        QTest::newRow("services as object") << services << QJsonValue(serviceJson()) << ""
                                            << "object";
        // The reverse mismatch: an array holding one valid folder is not accepted where a single
        // record is due.
        QTest::newRow("created folder as array")
            << created << QJsonValue(QJsonArray{folderJson()}) << ""
            << "array";
    }

    void malformedAnswersFailWhole() {
        QFETCH(Call, call);
        QFETCH(QJsonValue, answer);
        QFETCH(QString, key);
        QFETCH(QString, actual);

        FakeChatServer server;
        // Both methods get the same answer, so one body serves the list calls and the folder
        // creation.
        for (const char* method : {"GET", "POST"})
            server.onPattern(method, ".*", [answer](const RecordedRequest&) {
                return FakeResponse::json(answer);
            });
        VelmoraApiClient client(mainClient(server), server.baseUrl() + "/corvalund/v1/");
        verifyJsonError([&] { call(client); }, key, actual);
    }

    // Each call goes to the server selected at that moment; one client per selection.
    void followsTheSelectedServer() {
        TestEnvironment env;
        FakeChatServer first;
        FakeChatServer second;
        for (FakeChatServer* server : {&first, &second})
            server->on("GET", "/corvalund/v1/services/", FakeResponse::json(QJsonArray()));
        // The main client's default stays on the first server throughout, so a request reaching
        // the second one proves that the selection takes precedence.
        const auto http = mainClient(first);

        VelmoraClientProvider provider(http);
        env.selectServer(first.baseUrl());
        const auto reused = provider.client();
        // While the selection is unchanged the provider must hand out the same client, not an
        // equal new one.
        QCOMPARE(provider.client(), reused);
        QCOMPARE(reused->baseUrl(), first.baseUrl() + "/corvalund/v1/");
        env.selectServer(second.baseUrl());
        const auto rebuilt = provider.client();
        QVERIFY(rebuilt != reused);
        QCOMPARE(rebuilt->baseUrl(), second.baseUrl() + "/corvalund/v1/");

        // Built while the second server is still selected, yet its first call must reach the first
        // server: the target is looked up per call, not fixed at construction.
        VelmoraServicesDataSourceImpl dataSource(http);
        env.selectServer(first.baseUrl());
        await(dataSource.getServices());
        env.selectServer(second.baseUrl());
        await(dataSource.getServices());
        // One request each also shows that the provider steps above sent nothing.
        QCOMPARE(first.requestCount(), 1);
        QCOMPARE(second.requestCount(), 1);
        QCOMPARE(second.lastRequest().path, QStringLiteral("/corvalund/v1/services/"));
    }

    // No server selected: the relative vendor base lands on the main client's default server.
    void emptyBaseResolvesAgainstMainDefault() {
        TestEnvironment env;
        FakeChatServer server;
        server.on("GET", "/corvalund/v1/services/", FakeResponse::json(QJsonArray()));
        // Resolving the root-relative base replaces the /api/v1 path; plain joining would give
        // /api/v1/corvalund/v1/services/ and miss the route.
        VelmoraServicesDataSourceImpl dataSource(mainClient(server));
        await(dataSource.getServices());
        QCOMPARE(server.requestCount(), 1);
        QCOMPARE(server.lastRequest().path, QStringLiteral("/corvalund/v1/services/"));
    }

    void servicesReachTheUseCaseInOrder() {
        TestEnvironment env;
        FakeChatServer server;
        env.selectServer(server.baseUrl());
        // Differs from the first record in uuid and name. Mail before Calendar is not
        // alphabetical, so sorting by name along the way would be noticed.
        QJsonObject second = serviceJson();
        second.insert("uuid", "s2");
        second.insert("name", "Calendar");
        server.on("GET", "/corvalund/v1/services/",
                  FakeResponse::json(QJsonArray{serviceJson(), second}));

        const auto dataSource = std::make_shared<VelmoraServicesDataSourceImpl>(mainClient(server));
        GetServicesUseCase useCase(std::make_shared<VelmoraServicesRepositoryImpl>(dataSource));
        const QList<VelmoraServiceEntity> services = await(useCase.call());
        // Only the name is changed, although the JSON record also has its own uuid, so the
        // comparison holds only if the uuid plays no part in entity equality.
        VelmoraServiceEntity calendar = service().toEntity();
        calendar.name = "Calendar";
        QCOMPARE(services, QList<VelmoraServiceEntity>({service().toEntity(), calendar}));
    }
};

// The .moc include that follows is needed because a Q_OBJECT class defined in a source file must
// have its generated code compiled in that same file.
CORVALUND_TEST(VelmoraApiClientTest)
#include "velmora_api_client_test.moc"
