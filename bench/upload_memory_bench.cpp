// Peak memory growth of a 100 MB resumable upload from disk to an in-process server that keeps
// nothing it receives. The file must be read chunk by chunk: the goal is under 10 MiB.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>

#include <cstdio>

#include "core/http/http_client.h"
#include "data/messages/data_sources/messages_data_source_impl.h"
#include "process_memory.h"
#include "tus_sink.h"

namespace {
constexpr qint64 kFileSize = 100LL * 1024 * 1024;

std::shared_ptr<HttpClient> mainClient(int port) {
    HttpClientOptions options;
    options.baseUrl = QStringLiteral("http://127.0.0.1:%1/api/v1").arg(port);
    return std::make_shared<HttpClient>(options);
}

// The name has to match the one given to the sink, which builds the attachment's path from it;
// upload() compares the resulting URL.
UploadFileRequestDto diskFile(const QString& path) {
    UploadFileRequestDto request;
    request.file.path = path;
    request.file.name = QStringLiteral("big.bin");
    request.file.size = kFileSize;
    return request;
}

// The network stack's first use (its thread, its buffers) is not the upload's cost.
QCoro::Task<> warmUp(std::shared_ptr<HttpClient> client) {
    HttpRequest request;
    request.path = QStringLiteral("/attachments");
    auto sending = client->send(std::move(request));
    co_await sending;
    QCoreApplication::quit();
}

// The references must outlive the coroutine, which main ensures by keeping both objects through
// app.exec(); the path is copied into the coroutine's frame.
QCoro::Task<> upload(MessagesDataSourceImpl& dataSource, QString path, int& exitCode) {
    try {
        auto uploading = dataSource.uploadFile(diskFile(path), nullptr, nullptr);
        const UploadFileResponseDto answer = co_await uploading;
        exitCode = answer.url == QStringLiteral("/user_uploads/1/ab/big.bin") ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "upload failed: %s\n", error.what());
        exitCode = 1;
    }
    // Reached after success and after a caught error alike; without it app.exec() would not
    // return.
    QCoreApplication::quit();
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.bin"));
    {
        // Resizing sets the length without building 100 MB in memory, and the block closes the
        // file before the upload opens it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(kFileSize)) return 2;
    }
    TusSink sink(kFileSize, "big.bin");
    const auto client = mainClient(sink.port);
    MessagesDataSourceImpl dataSource(client);
    // Started from inside the event loop, because a quit() before exec() would have no effect.
    QTimer::singleShot(0, &app, [&] { warmUp(client); });
    app.exec();

    // The peak is reset after the warm-up, so earlier allocations don't count as growth. The sink
    // runs in this process, so its memory is measured too.
    resetPeak();
    const qint64 before = statusBytes("VmRSS");
    int exitCode = 1;
    QTimer::singleShot(0, &app, [&] { upload(dataSource, path, exitCode); });
    app.exec();
    const qint64 peak = statusBytes("VmHWM");

    // The sink adds up every byte received, so the total must match exactly: missing or repeated
    // data fails the run.
    if (exitCode != 0 || sink.offset.load() != kFileSize) {
        std::fprintf(stderr, "upload incomplete: %lld of %lld bytes\n",
                     static_cast<long long>(sink.offset.load()), static_cast<long long>(kFileSize));
        return 1;
    }
    std::printf("upload peak growth bytes: %lld\n", static_cast<long long>(peak - before));
    return 0;
}
