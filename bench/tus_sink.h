#pragma once

#include <QString>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An in-process server on loopback for the upload benchmarks. It takes a resumable upload of
// one file, counting its body as it arrives without keeping it, and lists it among the
// attachments under the name and size given. It also opens channel 5 (no messages) and keeps
// the content of each message sent, answering with id 1.
struct TusSink {
    static constexpr const char* kUploadPath = "/api/v1/tus/upload-1";

    httplib::Server server;
    std::thread thread;
    std::atomic<qint64> offset = 0;
    int port = 0;

    TusSink(qint64 fileSize, std::string fileName) {
        server.Post("/api/v1/tus", [](const httplib::Request&, httplib::Response& response) {
            response.status = 201;
            response.set_header("Location", kUploadPath);
        });
        server.Get(kUploadPath, [this](const httplib::Request&, httplib::Response& response) {
            response.set_header("Upload-Offset", std::to_string(offset.load()));
        });
        // The body is counted as it arrives, never stored.
        server.Patch(kUploadPath, [this](const httplib::Request&, httplib::Response& response,
                                         const httplib::ContentReader& reader) {
            reader([this](const char*, size_t length) {
                offset += static_cast<qint64>(length);
                return true;
            });
            response.status = 204;
        });
        server.Get("/api/v1/attachments",
                   [fileSize, fileName](const httplib::Request&, httplib::Response& response) {
                       response.set_content(
                           success("\"attachments\":[{\"name\":\"" + fileName +
                                   "\",\"size\":" + std::to_string(fileSize) +
                                   ",\"path_id\":\"1/ab/" + fileName + "\",\"create_time\":1}]"),
                           "application/json");
                   });
        server.Get("/api/v1/streams/5", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(success("\"stream\":{\"stream_id\":5,\"name\":\"general\","
                                         "\"subscriber_count\":1}"),
                                 "application/json");
        });
        server.Get("/api/v1/streams/5/members",
                   [](const httplib::Request&, httplib::Response& response) {
                       response.set_content(success("\"subscribers\":[1]"), "application/json");
                   });
        server.Get("/api/v1/messages", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(success("\"messages\":[],\"found_oldest\":true,"
                                         "\"found_newest\":true,\"found_anchor\":false,"
                                         "\"history_limited\":false,\"anchor\":0"),
                                 "application/json");
        });
        // Only the content is kept: it is what tells which attachments a message carries.
        server.Post("/api/v1/messages",
                    [this](const httplib::Request& request, httplib::Response& response) {
                        {
                            const std::lock_guard lock(m_mutex);
                            m_contents.push_back(request.get_param_value("content"));
                        }
                        response.set_content(success("\"id\":1"), "application/json");
                    });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~TusSink() {
        server.stop();
        thread.join();
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    // The content of each message sent so far, in order.
    std::vector<std::string> messages() const {
        const std::lock_guard lock(m_mutex);
        return m_contents;
    }

private:
    static std::string success(const std::string& fields) {
        return "{\"result\":\"success\",\"msg\":\"\"," + fields + "}";
    }

    mutable std::mutex m_mutex;
    std::vector<std::string> m_contents;
};
