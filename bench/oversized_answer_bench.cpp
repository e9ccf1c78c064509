// Resident memory of the program while servers send answers far past what it accepts: 1 GB
// announced by Content-Length, and an endless body of unknown length. Both must be refused with
// the memory flat: the goal is a growth of at most 5 MB once they are refused. The peak while the
// endless one arrives is printed as well: it is bounded by the JSON answer bound, not the answer.
#include <QCoreApplication>
#include <QTimer>

#include <QCoroTask>
#include <QCoroTimer>

#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "process_memory.h"
#include "core/http/http_client.h"
#include "core/utils/freed_memory.h"

using namespace std::chrono_literals;

namespace {
constexpr qint64 kGigabyte = 1024LL * 1024 * 1024;
constexpr size_t kPiece = 64 * 1024;

// Sends pieces until a gigabyte went out or the client left.
bool sendPieces(const std::string& piece, size_t offset, httplib::DataSink& sink) {
    if (offset >= static_cast<size_t>(kGigabyte)) return false;
    return sink.is_writable() && sink.write(piece.data(), piece.size());
}

struct FloodServer {
    httplib::Server server;
    std::thread thread;
    std::string piece = std::string(kPiece, 'x');
    int port = 0;

    FloodServer() {
        server.Get("/small", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"result":"success","msg":""})", "application/json");
        });
        server.Get("/announced", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(static_cast<size_t>(kGigabyte), "application/json",
                                          [this](size_t offset, size_t, httplib::DataSink& sink) {
                                              return sendPieces(piece, offset, sink);
                                          });
        });
        server.Get(
            "/endless", [this](const httplib::Request& request, httplib::Response& response) {
                // Sent as it is: compressed, the flood would be refused by Qt's own guard against
                // archive bombs before the client's bound is reached.
                const_cast<httplib::Headers&>(request.headers).erase("Accept-Encoding");
                response.set_chunked_content_provider(
                    "application/json",
                    [this, sent = std::make_shared<size_t>(0)](size_t, httplib::DataSink& sink) {
                        if (!sendPieces(piece, *sent, sink)) return false;
                        *sent += kPiece;
                        return true;
                    });
            });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~FloodServer() {
        server.stop();
        thread.join();
    }
};

// Whether the answer was refused as too large.
QCoro::Task<bool> refused(HttpClient& client, QString path) {
    HttpRequest request;
    request.path = path;
    try {
        auto sending = client.send(std::move(request));
        co_await sending;
    } catch (const HttpError& error) {
        if (error.kind() == HttpError::Kind::tooLarge) co_return true;
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), error.what());
    }
    co_return false;
}

struct Result {
    bool announcedRefused = false;
    bool endlessRefused = false;
    qint64 before = 0;
    qint64 peak = 0;
    qint64 after = 0;
};

QCoro::Task<> run(HttpClient& client, Result& result) {
    // The network stack's first use (its thread, its buffers) is not the answers' cost.
    HttpRequest small;
    small.path = QStringLiteral("/small");
    auto warmUp = client.send(std::move(small));
    co_await warmUp;
    releaseFreedMemory();
    result.before = statusBytes("VmRSS");
    resetPeak();
    result.announcedRefused = co_await refused(client, QStringLiteral("/announced"));
    result.endlessRefused = co_await refused(client, QStringLiteral("/endless"));
    result.peak = statusBytes("VmHWM");
    // The program hands freed pages back once a burst is over; wait for that release.
    releaseFreedMemorySoon();
    co_await QCoro::sleepFor(3s);
    result.after = statusBytes("VmRSS");
    QCoreApplication::quit();
}
}  // namespace

int main(int argc, char** argv) {
    useOneHeap();
    QCoreApplication app(argc, argv);
    FloodServer server;
    HttpClientOptions options;
    options.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(server.port);
    options.receiveTimeout = 10s;
    HttpClient client(options);
    Result result;
    QTimer::singleShot(0, &app, [&] { run(client, result); });
    app.exec();

    if (!result.announcedRefused || !result.endlessRefused) {
        std::fprintf(stderr, "an oversized answer was not refused (announced %d, endless %d)\n",
                     result.announcedRefused, result.endlessRefused);
        return 1;
    }
    const auto mb = [](qint64 bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); };
    std::printf("oversized answer rss growth MB: %.1f\n", mb(result.after - result.before));
    std::printf("oversized answer rss peak growth MB: %.1f\n", mb(result.peak - result.before));
    std::printf("answer bound MB: %.1f\n", mb(kMaxJsonAnswerBytes));
    return 0;
}
