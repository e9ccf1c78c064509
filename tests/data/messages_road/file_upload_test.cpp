/*
 * Runs real uploads through MessagesDataSourceImpl against an in-process HTTP server and checks
 * what was sent, what came back and how failures surface. A test writes a patterned file, sets up
 * a TusServer, then awaits uploadFile. A large upload travels through POST to create it, HEAD to
 * learn the offset, PATCH for the chunks, then GET of the attachment list when the last PATCH gave
 * no address. The server handlers share one mutex-guarded state, which tests fill in before
 * starting the upload and compare afterwards. Two further tests cover the metadata helper and the
 * in-memory reader directly.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <mutex>

#include "await_task.h"
#include "core/http/cancel_token.h"
#include "core/http/http_client.h"
#include "core/utils/helpers.h"
#include "data/messages/data_sources/messages_data_source_impl.h"
#include "data/messages/uploads/platform_chunk_reader.h"
#include "data/messages/uploads/tus_upload.h"
#include "fake_chat_server.h"
#include "test_registry.h"

using test_support::await;

namespace {
// The chunk size the tests expect from the uploader. It also serves as the piece size when test
// files are written.
constexpr qint64 kChunk = 5'242'880;
// Exactly three chunks (3 * 5,242,880). A file of this size still goes in one request; one byte
// more needs four PATCH requests, the last carrying a single byte.
constexpr qint64 kLimit = 15'728'640;
const QString kUploadPath = QStringLiteral("/api/v1/tus/upload-1");

// The byte at an offset of every test file, so a chunk read from the wrong place is caught.
char patternByte(qint64 offset) {
    // 251 does not divide the chunk size, so chunks start at different points of the pattern:
    // 5,242,880 % 251 is 243, so the second chunk begins with 243 where the first begins with 0. A
    // power of two such as 256 would make all full chunks identical and hide a swap.
    return static_cast<char>(offset % 251);
}

// Builds the expected content for a range without reading the file, so the server can check a
// chunk from its offset and length alone. A length of zero gives an empty array.
QByteArray patternBytes(qint64 offset, qint64 length) {
    // The buffer starts with undefined content, so the loop below has to write each position
    // before the array is used.
    QByteArray bytes(length, Qt::Uninitialized);
    for (qint64 i = 0; i < length; ++i) bytes[i] = patternByte(offset + i);
    return bytes;
}

// The QFile closes when the function returns, which flushes the data, so a caller can take the
// size from disk straight away. A size of zero leaves an empty file.
QString writePatternFile(const QTemporaryDir& dir, const QString& name, qint64 size) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    // Writing piece by piece keeps just one chunk in memory. For 16,000,000 bytes the pieces are
    // three full ones and a last one of 271,360.
    for (qint64 offset = 0; offset < size; offset += kChunk)
        file.write(patternBytes(offset, std::min(kChunk, size - offset)));
    return path;
}

// A tus server over the fake chat server: it keeps the upload's offset, checks every chunk
// against the pattern, and can drop part of a chunk or refuse requests.
struct TusServer {
    // One accepted PATCH as the client sent it. For a dropped chunk the length is still the full
    // body, not the part that was kept.
    struct Patch {
        qint64 offset;
        qint64 length;
    };

    // Guards the fields below while handlers run. It is not recursive, so code that already holds
    // it must not call create(), which locks it again.
    std::mutex mutex;
    // Stays -1 until a creation request announces the length, so no offset can equal it before
    // then.
    qint64 total = -1;
    // The number of bytes the server holds. Creation leaves it alone, so a test can preset it to
    // imitate an upload that is already partly there.
    qint64 offset = 0;
    QList<Patch> patches;
    // Goes from true to false on the first wrong chunk and is never set back. It also stays true
    // when no chunk arrives, so tests pair it with a check on the offset or the number of patches.
    bool contentMatches = true;
    QByteArray location = kUploadPath.toUtf8();
    // The PATCH (by its index) that keeps only `keptOfDropped` bytes and fails with 500.
    int droppedPatch = -1;
    // Has an effect only when droppedPatch names a chunk that arrives; the default of -1 matches
    // no index.
    qint64 keptOfDropped = 0;
    // When not empty, this JSON replaces the plain 204 for the chunk that completes the file,
    // which gives the client its address without a look at the attachment list.
    QJsonObject lastPatchAnswer;
    QJsonArray attachments;
    // Last, so it is destroyed first: a handler still running after the client gave up (a
    // cancelled chunk) must not outlive the state it writes.
    FakeChatServer server;

    // Installs the well-behaved routes. Tests that need a refusal or an odd answer register the
    // same method and path again afterwards and rely on that later registration being the one that
    // answers.
    TusServer() {
        server.on("POST", "/api/v1/tus",
                  [this](const RecordedRequest& request) { return create(request); });
        server.on("HEAD", kUploadPath, [this](const RecordedRequest&) {
            std::lock_guard lock(mutex);
            FakeResponse answer;
            answer.contentType = "text/plain";
            // Reports the bytes really kept, so after a dropped chunk the client learns where to
            // continue instead of assuming that all or none of it arrived.
            answer.headers.append({"Upload-Offset", QByteArray::number(offset)});
            answer.headers.append({"Upload-Length", QByteArray::number(total)});
            return answer;
        });
        server.on("PATCH", kUploadPath, [this](const RecordedRequest& request) {
            std::lock_guard lock(mutex);
            const qint64 at = request.header("upload-offset").toLongLong();
            // Returns before the chunk is recorded, so a PATCH at the wrong offset appears in the
            // server's request list but not in patches.
            if (at != offset) return FakeResponse::error(409, QStringLiteral("Offset mismatch"));
            // Taken before the append, so it is the zero-based position of this chunk among those
            // that passed the offset check.
            const int index = patches.size();
            patches.append({at, request.body.size()});
            qint64 kept = request.body.size();
            if (index == droppedPatch) kept = keptOfDropped;
            // Only the kept part is compared, since the rest of a dropped chunk never counts as
            // stored and will be sent again.
            if (request.body.left(kept) != patternBytes(at, kept)) contentMatches = false;
            // Moves on even for the chunk that fails. With droppedPatch 1 and 1,000,000 bytes
            // kept, the offset goes from 5,242,880 to 6,242,880 although the client sees a 500.
            offset += kept;
            if (index == droppedPatch)
                return FakeResponse::error(500, QStringLiteral("Connection lost"));
            FakeResponse answer;
            answer.status = 204;
            answer.contentType = "text/plain";
            answer.headers.append({"Upload-Offset", QByteArray::number(offset)});
            // This has to follow the offset update, because the chunk that brings the offset up to
            // the total is the one that gets the JSON answer.
            if (offset == total && !lastPatchAnswer.isEmpty())
                return FakeResponse::json(lastPatchAnswer);
            return answer;
        });
        server.on("GET", "/api/v1/attachments", [this](const RecordedRequest&) {
            std::lock_guard lock(mutex);
            return FakeResponse::success({{"attachments", attachments}});
        });
    }

    // Separate from the route so that a redirected creation can reach it under another path. It
    // takes the mutex itself, so handlers call it unlocked.
    FakeResponse create(const RecordedRequest& request) {
        std::lock_guard lock(mutex);
        total = request.header("upload-length").toLongLong();
        FakeResponse created;
        created.status = 201;
        created.contentType = "text/plain";
        created.headers.append({"Location", location});
        return created;
    }

    // Filters what the server recorded rather than the patches list, so it also counts requests
    // answered by a handler that a test put in place of the default one.
    QList<RecordedRequest> requestsOf(const QString& method) const {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : server.requests())
            if (request.method == method) found.append(request);
        return found;
    }
};

// The base URL includes the API prefix, so the request paths seen by the server start with
// /api/v1.
std::shared_ptr<HttpClient> mainClient(const FakeChatServer& server) {
    HttpClientOptions options;
    options.baseUrl = server.baseUrl() + "/api/v1";
    return std::make_shared<HttpClient>(options);
}

// Member order matters: http is declared first and therefore initialised first, and dataSource is
// built from it.
struct Uploader {
    std::shared_ptr<HttpClient> http;
    MessagesDataSourceImpl dataSource;

    explicit Uploader(const FakeChatServer& server) : http(mainClient(server)), dataSource(http) {}
};

// Takes the size once, at the moment of picking. A later resize is not reflected in the request,
// which the changed-size tests depend on, and a missing file gives a size of 0.
UploadFileRequestDto diskFile(const QString& path, const QString& name) {
    UploadFileRequestDto request;
    request.file.path = path;
    request.file.name = name;
    request.file.size = QFileInfo(path).size();
    return request;
}

// One entry of the attachment list. The upload address ends with the path id: "2/ab/big.bin"
// becomes "/user_uploads/2/ab/big.bin".
QJsonObject attachment(const QString& name, qint64 size, const QString& pathId, qint64 time) {
    return QJsonObject{{"name", name}, {"size", size}, {"path_id", pathId}, {"create_time", time}};
}

// Whether this process holds the file open, read from its descriptor table.
bool isOpenHere(const QString& path) {
    // Descriptor links hold resolved paths, so the temporary path must be resolved too or a
    // symlinked directory would never match. The file has to exist, because the canonical path of
    // a missing one is empty.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : descriptors.entryList(QDir::Files | QDir::System)) {
        if (QFile::symLinkTarget(descriptors.filePath(fd)) == target) return true;
    }
    return false;
}

// Returns the error so the caller can inspect it. An exception of another type passes through
// unchanged and fails the test, so the template argument is itself part of what is checked.
template <typename Error>
Error failureOf(QCoro::Task<UploadFileResponseDto> task) {
    try {
        await(std::move(task));
    } catch (const Error& error) {
        return error;
    }
    // Reached when the task completed normally. It stands outside the try block, so it cannot be
    // taken for the expected error, whatever type Error is.
    throw std::runtime_error("the upload did not fail as expected");
}
}  // namespace

// Qt Test calls each slot ending in _data first, then runs the slot of the same name once per row.
// Each run builds its own directory and server, so no state passes between rows.
class FileUploadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The two sizes sit on either side of the threshold, so a change from "greater than" to
    // "greater or equal" in the uploader would fail one of the rows.
    void sizeChoosesTheMethod_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("resumable");

        QTest::newRow("at the limit: one request") << kLimit << false;
        QTest::newRow("one byte more: resumable") << kLimit + 1 << true;
    }

    void sizeChoosesTheMethod() {
        QFETCH(qint64, size);
        QFETCH(bool, resumable);

        QTemporaryDir dir;
        const QString path = writePatternFile(dir, "big.bin", size);
        TusServer tus;
        // Both routes are ready to succeed but give different addresses, so the address in the
        // answer shows which way the file went.
        tus.attachments = QJsonArray{attachment("big.bin", size, "2/ab/big.bin", 5)};
        tus.server.on("POST", "/api/v1/user_uploads",
                      FakeResponse::success(
                          {{"url", "/user_uploads/1/cd/big.bin"}, {"filename", "big.bin"}}));
        Uploader uploader(tus.server);

        const UploadFileResponseDto answer =
            await(uploader.dataSource.uploadFile(diskFile(path, "big.bin"), nullptr, nullptr));

        QCOMPARE(tus.requestsOf("PATCH").isEmpty(), !resumable);
        if (resumable) {
            QCOMPARE(answer.url, "/user_uploads/2/ab/big.bin");
            QCOMPARE(tus.offset, size);
            QVERIFY(tus.contentMatches);
        } else {
            QCOMPARE(answer.url, "/user_uploads/1/cd/big.bin");
            // The last request being the upload itself shows that a single-request upload does not
            // go on to ask for the attachment list.
            const RecordedRequest sent = tus.server.lastRequest();
            QCOMPARE(sent.path, "/api/v1/user_uploads");
            QCOMPARE(sent.parts.size(), 1);
            QCOMPARE(sent.parts[0].content.size(), size);
        }
    }

    void largeFileGoesInChunks_data() {
        QTest::addColumn<bool>("inMemory");
        QTest::newRow("from disk") << false;
        QTest::newRow("from memory") << true;
    }

    // The same checks run for a file on disk and for bytes in memory, so both sources must produce
    // identical chunks, headers and progress.
    void largeFileGoesInChunks() {
        QFETCH(bool, inMemory);

        QTemporaryDir dir;
        const qint64 size = 16'000'000;
        UploadFileRequestDto request;
        request.file.name = QStringLiteral("report.pdf");
        request.file.size = size;
        if (inMemory) {
            request.file.bytes = patternBytes(0, size);
        } else {
            request.file.path = writePatternFile(dir, "report.pdf", size);
        }
        TusServer tus;
        tus.attachments = QJsonArray{attachment("report.pdf", size, "7/xy/report.pdf", 9)};
        Uploader uploader(tus.server);
        QList<QPair<qint64, qint64>> progress;

        const UploadFileResponseDto answer =
            await(uploader.dataSource.uploadFile(request, nullptr, [&](qint64 sent, qint64 all) {
                progress.append({sent, all});
            }));

        QCOMPARE(answer.url, "/user_uploads/7/xy/report.pdf");
        QCOMPARE(answer.filename, "report.pdf");
        QCOMPARE(answer.result, "success");
        QList<qint64> offsets, lengths;
        for (const auto& patch : tus.patches) {
            offsets.append(patch.offset);
            lengths.append(patch.length);
        }
        // Each offset is the sum of the lengths before it: three full chunks reach 15,728,640,
        // which leaves 271,360 of the 16,000,000 bytes for the last.
        QCOMPARE(offsets, (QList<qint64>{0, 5'242'880, 10'485'760, 15'728'640}));
        QCOMPARE(lengths, (QList<qint64>{5'242'880, 5'242'880, 5'242'880, 271'360}));
        QVERIFY(tus.contentMatches);

        const RecordedRequest created = tus.requestsOf("POST").first();
        QCOMPARE(created.header("tus-resumable"), "1.0.0");
        QCOMPARE(created.header("upload-length"), "16000000");
        // Metadata is a comma-separated list of keys with base64 values. The type comes from the
        // file extension, as the request names none.
        QCOMPARE(created.header("upload-metadata"),
                 ("filename " + b64("report.pdf") + ",type " + b64("application/pdf")).toUtf8());
        for (const RecordedRequest& patch : tus.requestsOf("PATCH")) {
            QCOMPARE(patch.header("tus-resumable"), "1.0.0");
            QCOMPARE(patch.header("content-type"), "application/offset+octet-stream");
            QCOMPARE(patch.header("content-length"), QByteArray::number(patch.body.size()));
        }
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), (QPair<qint64, qint64>(size, size)));
        // Equal neighbours are allowed, because progress may be reported twice for the same
        // position; going backwards is not.
        for (qsizetype i = 1; i < progress.size(); ++i)
            QVERIFY(progress[i].first >= progress[i - 1].first);
    }

    // The second chunk keeps 1,000,000 bytes and answers 500, which the client must treat as a
    // reason to ask for the offset and go on from there.
    void droppedChunkResumesFromTheServerOffset() {
        QTemporaryDir dir;
        const qint64 size = 16'000'000;
        const QString path = writePatternFile(dir, "movie.mkv", size);
        TusServer tus;
        tus.droppedPatch = 1;
        tus.keptOfDropped = 1'000'000;
        tus.attachments = QJsonArray{attachment("movie.mkv", size, "3/mv/movie.mkv", 1)};
        Uploader uploader(tus.server);

        const UploadFileResponseDto answer =
            await(uploader.dataSource.uploadFile(diskFile(path, "movie.mkv"), nullptr, nullptr));

        QCOMPARE(answer.url, "/user_uploads/3/mv/movie.mkv");
        QList<qint64> offsets;
        for (const auto& patch : tus.patches) offsets.append(patch.offset);
        // After the drop the third chunk starts at 5,242,880 + 1,000,000 = 6,242,880 and is full
        // size, so the fourth starts at 11,485,760 and carries the remaining 4,514,240 bytes.
        // Chunks follow the server's offset, not multiples of the chunk size.
        QCOMPARE(offsets, (QList<qint64>{0, 5'242'880, 6'242'880, 11'485'760}));
        QCOMPARE(tus.offset, size);
        QVERIFY(tus.contentMatches);
        // One HEAD before the first chunk, one after the dropped one.
        QCOMPARE(tus.requestsOf("HEAD").size(), 2);
    }

    void cancelStopsTheUpload() {
        QTemporaryDir dir;
        const QString path = writePatternFile(dir, "big.iso", 16'000'000);
        TusServer tus;
        Uploader uploader(tus.server);
        auto token = std::make_shared<CancelToken>();

        const HttpError error = failureOf<HttpError>(uploader.dataSource.uploadFile(
            diskFile(path, "big.iso"), token, [&](qint64 sent, qint64) {
                // Cancels from inside the progress callback once a whole chunk is reported, so the
                // upload is stopped midway rather than before it starts.
                if (sent >= kChunk) token->cancel();
            }));

        QCOMPARE(error.kind(), HttpError::Kind::cancel);
        // A second chunk may already be under way when the cancel takes hold, so one or two are
        // both accepted. The total below the file size is what proves the stop.
        QVERIFY(tus.patches.size() <= 2);
        QVERIFY(tus.offset < 16'000'000);
        QVERIFY(tus.requestsOf("GET").isEmpty());
    }

    // The last two columns are the numbers of PATCH and HEAD requests expected by the time the
    // error surfaces, which pins down the stage where the upload stopped.
    void rejectionsCarryTheServerMessage_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("patches");
        QTest::addColumn<int>("heads");

        // The explicit qint64 is needed because Qt Test requires each value to have exactly the
        // type of its column.
        QTest::newRow("single request") << qint64(1000) << "POST"
                                        << "/api/v1/user_uploads" << 400 << 0 << 0;
        QTest::newRow("creation") << kLimit + 1 << "POST"
                                  << "/api/v1/tus" << 413 << 0 << 0;
        // A 403 ends the upload after one PATCH and one HEAD, unlike the 500 of a dropped chunk,
        // which leads to a second HEAD and a resumed upload.
        QTest::newRow("chunk, not retried")
            << kLimit + 1 << "PATCH" << kUploadPath << 403 << 1 << 1;
        // All four chunks are delivered before the list is asked for: three full ones and one of a
        // single byte.
        QTest::newRow("attachment list") << kLimit + 1 << "GET"
                                         << "/api/v1/attachments" << 400 << 4 << 1;
    }

    void rejectionsCarryTheServerMessage() {
        QFETCH(qint64, size);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(int, patches);
        QFETCH(int, heads);

        QTemporaryDir dir;
        const QString file = writePatternFile(dir, "f.bin", size);
        TusServer tus;
        // Replaces one default route with a refusal and leaves the others working, so the upload
        // gets exactly as far as that route.
        tus.server.on(method, path, FakeResponse::error(status, QStringLiteral("Refused here")));
        Uploader uploader(tus.server);

        const HttpError error = failureOf<HttpError>(
            uploader.dataSource.uploadFile(diskFile(file, "f.bin"), nullptr, nullptr));

        QCOMPARE(error.status(), status);
        QCOMPARE(error.jsonObjectBody()->value("msg").toString(), "Refused here");
        // Counted from the recorded requests, because a replaced PATCH route never adds to
        // tus.patches.
        QCOMPARE(tus.requestsOf("PATCH").size(), patches);
        QCOMPARE(tus.requestsOf("HEAD").size(), heads);
    }

    void uploadAddressMustStayOnTheServer_data() {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("absolute path") << kUploadPath.toUtf8() << true;
        // Resolved against the creation address: "tus/upload-1" relative to /api/v1/tus gives
        // /api/v1/tus/upload-1, the same place as the absolute path.
        QTest::newRow("relative path") << QByteArray("tus/upload-1") << true;
        QTest::newRow("another host")
            << QByteArray("http://198.51.100.7/api/v1/tus/upload-1") << false;
        // A value starting with two slashes keeps the scheme but names a new host, so a check that
        // merely looks for a leading slash would let it through.
        QTest::newRow("network path") << QByteArray("//198.51.100.7/api/v1/tus/upload-1") << false;
        QTest::newRow("another port")
            << QByteArray("http://127.0.0.1:1/api/v1/tus/upload-1") << false;
        QTest::newRow("another scheme") << QByteArray("ftp://127.0.0.1/tus") << false;
    }

    void uploadAddressMustStayOnTheServer() {
        QFETCH(QByteArray, location);
        QFETCH(bool, accepted);

        QTemporaryDir dir;
        const qint64 size = kLimit + 1;
        const QString path = writePatternFile(dir, "f.bin", size);
        TusServer tus;
        tus.location = location;
        tus.attachments = QJsonArray{attachment("f.bin", size, "1/f/f.bin", 1)};
        Uploader uploader(tus.server);

        if (accepted) {
            await(uploader.dataSource.uploadFile(diskFile(path, "f.bin"), nullptr, nullptr));
            QCOMPARE(tus.offset, size);
        } else {
            const UploadStateError error = failureOf<UploadStateError>(
                uploader.dataSource.uploadFile(diskFile(path, "f.bin"), nullptr, nullptr));
            QVERIFY(QString::fromUtf8(error.what()).contains("organization's server"));
            // The single request is the creation. The address is refused before a HEAD or any file
            // content goes out.
            QCOMPARE(tus.server.requestCount(), 1);
        }
    }

    // The upload address must be on the organization's own origin, even when the creation was
    // redirected elsewhere and the address is relative to there.
    void creationRedirect_data() {
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("within the organization") << false;
        QTest::newRow("to another origin") << true;
    }

    void creationRedirect() {
        QFETCH(bool, elsewhere);

        QTemporaryDir dir;
        const qint64 size = kLimit + 1;
        const QString path = writePatternFile(dir, "f.bin", size);
        TusServer tus;
        TusServer other;
        // The server that answers the redirected creation. Its Location is an absolute path, which
        // resolves against the address after the redirect and so points to that server.
        TusServer& creator = elsewhere ? other : tus;
        creator.server.on("POST", "/api/v1/tus-moved", [&creator](const RecordedRequest& request) {
            return creator.create(request);
        });
        tus.server.on("POST", "/api/v1/tus",
                      FakeResponse::redirect(creator.server.baseUrl() + "/api/v1/tus-moved", 307));
        // Both servers list the finished file, so a missing attachment cannot be the cause of the
        // failure in the refused case.
        for (TusServer* server : {&tus, &other})
            server->attachments = QJsonArray{attachment("f.bin", size, "1/f/f.bin", 1)};
        Uploader uploader(tus.server);

        if (!elsewhere) {
            await(uploader.dataSource.uploadFile(diskFile(path, "f.bin"), nullptr, nullptr));
            QCOMPARE(tus.offset, size);
            QVERIFY(tus.contentMatches);
        } else {
            const UploadStateError error = failureOf<UploadStateError>(
                uploader.dataSource.uploadFile(diskFile(path, "f.bin"), nullptr, nullptr));
            QVERIFY(QString::fromUtf8(error.what()).contains("organization's server"));
            // The other server saw the redirected creation and nothing more, so no file content
            // reached it.
            QCOMPARE(other.server.requestCount(), 1);
            QVERIFY(tus.requestsOf("PATCH").isEmpty());
        }
    }

    // Each row must be refused as a whole. A lenient parser would read "12abc" as 12 or "+5" as 5
    // and continue from the wrong place.
    void serverOffsetMustBeADecimalWithinTheFile_data() {
        QTest::addColumn<QByteArray>("offset");
        QTest::newRow("letters") << QByteArray("abc");
        QTest::newRow("trailing letters") << QByteArray("12abc");
        QTest::newRow("hexadecimal") << QByteArray("0x10");
        QTest::newRow("fraction") << QByteArray("1.5");
        QTest::newRow("plus sign") << QByteArray("+5");
        QTest::newRow("negative") << QByteArray("-1");
        // Repeated headers can be joined with a comma, so this is how two conflicting offsets may
        // look to the client.
        QTest::newRow("two numbers") << QByteArray("1, 2");
        QTest::newRow("beyond 64 bits") << QByteArray("99999999999999999999");
        // The file has 16,000,000 bytes, so an offset of 16,000,000 is valid and means that all is
        // there; this is the first value beyond it.
        QTest::newRow("one past the end") << QByteArray("16000001");
    }

    void serverOffsetMustBeADecimalWithinTheFile() {
        QFETCH(QByteArray, offset);

        QTemporaryDir dir;
        const QString path = writePatternFile(dir, "a.bin", 16'000'000);
        TusServer tus;
        FakeResponse answer;
        answer.contentType = "text/plain";
        answer.headers.append({"Upload-Offset", offset});
        tus.server.on("HEAD", kUploadPath, answer);
        Uploader uploader(tus.server);

        const UploadFormatError error = failureOf<UploadFormatError>(
            uploader.dataSource.uploadFile(diskFile(path, "a.bin"), nullptr, nullptr));

        QVERIFY2(QString::fromUtf8(error.what()).contains("Upload-Offset"), error.what());
        QVERIFY(tus.requestsOf("PATCH").isEmpty());
        // The error arises between creation and the first chunk, and on that path too the file
        // must not stay open.
        QVERIFY(!isOpenHere(path));
    }

    // A picked file that is gone or cannot be read fails before anything is sent, whichever
    // way it would have gone; the chunk reader says which file it could not read.
    void unreadableFileFails_data() {
        QTest::addColumn<bool>("directory");
        QTest::newRow("removed after it was picked") << false;
        QTest::newRow("a folder") << true;
    }

    void unreadableFileFails() {
        QFETCH(bool, directory);

        QTemporaryDir dir;
        const QString path = dir.filePath("gone.bin");
        // A folder of the same name exists as a path but has no readable content, so a check for
        // existence alone would not catch it.
        if (directory) QVERIFY(QDir(dir.path()).mkdir("gone.bin"));
        TusServer tus;
        Uploader uploader(tus.server);

        // Accepts any standard exception here, since the point is that the upload fails before a
        // request is made. The exact error type is checked on the reader below.
        QVERIFY_THROWS_EXCEPTION(
            std::exception,
            await(uploader.dataSource.uploadFile(diskFile(path, "gone.bin"), nullptr, nullptr)));
        QCOMPARE(tus.server.requestCount(), 0);

        IoChunkReader reader(path);
        // True only if the step throws UploadFileError and the message names the file. A step that
        // succeeds gives false, and other exceptions escape and fail the test.
        const auto fails = [&](QCoro::Task<> step) {
            try {
                await(std::move(step));
            } catch (const UploadFileError& error) {
                return QString::fromUtf8(error.what()).contains("gone.bin");
            }
            return false;
        };
        QVERIFY(fails(reader.open()));
        // length() and read() give values, so a small coroutine wraps them into a task without a
        // result. The lambda is a temporary that the coroutine still refers to, so the task has to
        // finish within this expression, as it does inside fails.
        QVERIFY(fails([&]() -> QCoro::Task<> { co_await reader.length(); }()));
        QVERIFY(fails([&]() -> QCoro::Task<> { co_await reader.read(0, 10); }()));
        // Closing a reader that never opened must not throw.
        await(reader.close());
    }

    // However the upload ends, the file is no longer held open.
    void fileIsClosedAfterTheUpload_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("finished") << "finished";
        QTest::newRow("chunk refused") << "refused";
        QTest::newRow("cancelled") << "cancelled";
        QTest::newRow("file changed size") << "resized";
    }

    void fileIsClosedAfterTheUpload() {
        QFETCH(QString, ending);

        QTemporaryDir dir;
        const qint64 size = 16'000'000;
        const QString path = writePatternFile(dir, "held.bin", size);
        TusServer tus;
        tus.attachments = QJsonArray{attachment("held.bin", size, "1/h/held.bin", 1)};
        // Must be set before the upload starts. With this route the first chunk is refused, so the
        // upload ends without a completed chunk.
        if (ending == "refused")
            tus.server.on("PATCH", kUploadPath, FakeResponse::error(403, QStringLiteral("No")));
        Uploader uploader(tus.server);
        auto token = std::make_shared<CancelToken>();
        bool openWhileRunning = false;

        auto upload = uploader.dataSource.uploadFile(
            diskFile(path, "held.bin"), token, [&](qint64 sent, qint64) {
                // Checked before the early return below, so progress within the first chunk counts
                // too. Without this the final check would also pass for code that never opened the
                // file.
                openWhileRunning = openWhileRunning || isOpenHere(path);
                if (sent < kChunk) return;
                if (ending == "cancelled") token->cancel();
                // One byte less is enough: the size no longer matches the one announced at
                // creation.
                if (ending == "resized") QFile::resize(path, size - 1);
            });
        try {
            await(std::move(upload));
            // Runs only when the upload succeeded, so an ending that should have failed is caught
            // here, and the catch block covers the opposite case.
            QCOMPARE(ending, "finished");
        } catch (const std::exception& error) {
            QVERIFY2(ending != "finished", error.what());
        }

        // A refused first chunk may end the upload before progress is ever reported, so that row
        // does not need to have seen the file open.
        QVERIFY(openWhileRunning || ending == "refused");
        QVERIFY(!isOpenHere(path));
    }

    void missingLocationFails() {
        QTemporaryDir dir;
        const QString path = writePatternFile(dir, "f.bin", kLimit + 1);
        TusServer tus;
        tus.location.clear();
        // A plain success without a Location header: the status alone is not enough to go on,
        // because the client has nowhere to send the chunks.
        tus.server.on("POST", "/api/v1/tus", FakeResponse::success());
        Uploader uploader(tus.server);

        const UploadStateError error = failureOf<UploadStateError>(
            uploader.dataSource.uploadFile(diskFile(path, "f.bin"), nullptr, nullptr));
        QCOMPARE(QString::fromUtf8(error.what()), "TUS: Location header is missing");
    }

    void fileThatChangesSizeStops_data() {
        QTest::addColumn<qint64>("newSize");
        QTest::newRow("grows") << qint64(17'000'000);
        // Leaves 757,120 bytes after the first chunk, so a second read would still find data. The
        // upload must stop because the size changed, not because the file ran out.
        QTest::newRow("shrinks") << qint64(6'000'000);
    }

    void fileThatChangesSizeStops() {
        QFETCH(qint64, newSize);

        QTemporaryDir dir;
        const QString path = writePatternFile(dir, "log.txt", 16'000'000);
        TusServer tus;
        Uploader uploader(tus.server);

        failureOf<UploadStateError>(uploader.dataSource.uploadFile(
            diskFile(path, "log.txt"), nullptr, [&](qint64 sent, qint64) {
                // Resizes once the first chunk is reported as sent in full, so the change falls
                // between two chunks.
                if (sent == kChunk) QFile::resize(path, newSize);
            }));

        // One chunk was sent before the change and none after it, in either direction.
        QCOMPARE(tus.patches.size(), 1);
        for (const auto& patch : tus.patches) QVERIFY(patch.length > 0);
        QVERIFY(tus.requestsOf("GET").isEmpty());
    }

    // With 16,000,000 bytes, starting at 0 takes four chunks, starting at 5,242,880 takes three,
    // and starting at the end takes none.
    void serverOffsetDecidesTheFirstChunk_data() {
        QTest::addColumn<qint64>("startOffset");
        QTest::addColumn<int>("patches");

        QTest::newRow("from the start") << qint64(0) << 4;
        QTest::newRow("one chunk already there") << kChunk << 3;
        QTest::newRow("all there") << qint64(16'000'000) << 0;
    }

    void serverOffsetDecidesTheFirstChunk() {
        QFETCH(qint64, startOffset);
        QFETCH(int, patches);

        QTemporaryDir dir;
        const QString path = writePatternFile(dir, "a.bin", 16'000'000);
        TusServer tus;
        // Creation does not reset this, so the first HEAD reports it as already stored.
        tus.offset = startOffset;
        tus.attachments = QJsonArray{attachment("a.bin", 16'000'000, "1/a/a.bin", 1)};
        Uploader uploader(tus.server);

        await(uploader.dataSource.uploadFile(diskFile(path, "a.bin"), nullptr, nullptr));

        QCOMPARE(tus.patches.size(), patches);
        if (patches > 0) QCOMPARE(tus.patches.first().offset, startOffset);
        QVERIFY(tus.contentMatches);
    }

    void finalChunkAnswerGivesTheAddress() {
        QTemporaryDir dir;
        const QString path = writePatternFile(dir, "a.bin", kLimit + 1);
        TusServer tus;
        // The attachment list stays empty here, so an uploader that ignored this answer and
        // searched the list would fail instead of returning an address.
        tus.lastPatchAnswer =
            QJsonObject{{"url", "/user_uploads/9/zz/a.bin"}, {"filename", "a.bin"}};
        Uploader uploader(tus.server);

        const UploadFileResponseDto answer =
            await(uploader.dataSource.uploadFile(diskFile(path, "a.bin"), nullptr, nullptr));

        QCOMPARE(answer.url, "/user_uploads/9/zz/a.bin");
        QVERIFY(tus.requestsOf("GET").isEmpty());
    }

    // An empty url marks the row where the upload must fail. Name and size have to match first,
    // and only then does the time decide.
    void attachmentChoice_data() {
        QTest::addColumn<QJsonArray>("attachments");
        QTest::addColumn<QString>("url");

        const qint64 size = kLimit + 1;
        QTest::newRow("later time wins")
            << QJsonArray{attachment("a.bin", size, "old", 1), attachment("a.bin", size, "new", 2)}
            << "/user_uploads/new";
        QTest::newRow("equal times: first listed")
            << QJsonArray{attachment("a.bin", size, "first", 2),
                          attachment("a.bin", size, "second", 2)}
            << "/user_uploads/first";
        // The wrong size and the wrong name both carry the later time 9, so picking the newest
        // entry before filtering would return one of them.
        QTest::newRow("other size never chosen")
            << QJsonArray{attachment("a.bin", size, "right", 1),
                          attachment("a.bin", size - 1, "wrong", 9),
                          attachment("b.bin", size, "other name", 9)}
            << "/user_uploads/right";
        // The name matches but 5 bytes is not the uploaded size, so the result is an error rather
        // than the address of an older file.
        QTest::newRow("no match") << QJsonArray{attachment("a.bin", 5, "x", 1)} << "";
    }

    void attachmentChoice() {
        QFETCH(QJsonArray, attachments);
        QFETCH(QString, url);

        QTemporaryDir dir;
        const QString path = writePatternFile(dir, "a.bin", kLimit + 1);
        TusServer tus;
        tus.attachments = attachments;
        Uploader uploader(tus.server);

        if (url.isEmpty()) {
            const UploadStateError error = failureOf<UploadStateError>(
                uploader.dataSource.uploadFile(diskFile(path, "a.bin"), nullptr, nullptr));
            QCOMPARE(QString::fromUtf8(error.what()),
                     "TUS: uploaded file not found in attachments");
        } else {
            const auto answer =
                await(uploader.dataSource.uploadFile(diskFile(path, "a.bin"), nullptr, nullptr));
            QCOMPARE(answer.url, url);
        }
    }

    // An unknown extension leaves the type out altogether instead of sending an empty one. The
    // extension is matched without regard to case, while the name keeps its own.
    void metadataWithoutKnownType() {
        QCOMPARE(tusMetadata("data.zzqq"), "filename " + b64("data.zzqq"));
        QCOMPARE(tusMetadata("PHOTO.PNG"),
                 "filename " + b64("PHOTO.PNG") + ",type " + b64("image/png"));
    }

    // The request has a name but neither a path nor bytes, so there is nothing to read and it must
    // fail before a creation is sent.
    void pickedFileWithNothingFailsBeforeAnyRequest() {
        TusServer tus;
        Uploader uploader(tus.server);
        UploadFileRequestDto request;
        request.file.name = QStringLiteral("empty");
        failureOf<UploadStateError>(uploader.dataSource.uploadFile(request, nullptr, nullptr));
        QCOMPARE(tus.server.requestCount(), 0);
    }

    void memoryReaderGivesRanges_data() {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("middle") << qint64(2) << qint64(3) << QByteArray("cde");
        // From offset 8 of 10 bytes only two are left, so a request for five returns "ij".
        QTest::newRow("past the end is cut") << qint64(8) << qint64(5) << QByteArray("ij");
        QTest::newRow("whole") << qint64(0) << qint64(10) << QByteArray("abcdefghij");
        // A negative offset gives nothing; it is not moved up to 0, which would return bytes from
        // a range nobody asked for.
        QTest::newRow("negative offset") << qint64(-1) << qint64(3) << QByteArray();
        QTest::newRow("at the end") << qint64(10) << qint64(3) << QByteArray();
        QTest::newRow("empty range") << qint64(3) << qint64(0) << QByteArray();
    }

    void memoryReaderGivesRanges() {
        QFETCH(qint64, offset);
        QFETCH(qint64, length);
        QFETCH(QByteArray, expected);

        // Ten bytes, so each offset in the table is also the index of its letter.
        MemoryChunkReader reader(QByteArray("abcdefghij"));
        QCOMPARE(await(reader.read(offset, length)), expected);
        // Reading takes nothing away: a resumed or repeated upload reads the same bytes again.
        QCOMPARE(await(reader.read(offset, length)), expected);
        QCOMPARE(await(reader.length()), qint64(10));
        QCOMPARE(await(reader.read(0, 10)), QByteArray("abcdefghij"));
    }
};

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included below,
// after the class definition.
CORVALUND_TEST(FileUploadTest)
#include "file_upload_test.moc"
