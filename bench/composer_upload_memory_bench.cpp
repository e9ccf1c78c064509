// Peak memory growth of attaching a 200 MB file in an open channel and sending it, through the
// channel's state holder over the real data layer to an in-process server that keeps none of
// the file. The file goes from disk to the server chunk by chunk, so the growth stays far below
// its size.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroSignal>
#include <QCoroTask>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "core/config/app_constants.h"
#include "core/http/http_client.h"
#include "core/http_interceptors/enum_interceptor.h"
#include "data/database/app_database.h"
#include "data/messages/data_sources/messages_data_source_impl.h"
#include "data/messages/repositories/messages_repository_impl.h"
#include "data/organizations/organizations_dao.h"
#include "data/organizations/organizations_local_data_source.h"
#include "data/users/data_sources/users_remote_data_source_impl.h"
#include "data/users/repositories/users_repository_impl.h"
#include "features/channel_chat/channel_chat_cubit.h"
#include "process_memory.h"
#include "services/real_time/multi_polling_service.h"
#include "tus_sink.h"

namespace {
constexpr qint64 kFileSize = 200LL * 1024 * 1024;
constexpr qint64 kChannel = 5;
const QString kFileName = QStringLiteral("big.bin");
const QString kText = QStringLiteral("here it is");

// The channel holder over the real road: use cases, repositories, REST clients and HTTP over
// loopback, with the organization stored in a database of its own.
struct World {
    QTemporaryDir dir;
    TusSink sink{kFileSize, kFileName.toStdString()};
    std::shared_ptr<AppDatabase> database =
        std::make_shared<AppDatabase>(dir.filePath(QStringLiteral("app_database.sqlite")));
    std::shared_ptr<OrganizationsDao> organizations = std::make_shared<OrganizationsDao>(database);
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<MessagesRepositoryImpl> messages;
    std::shared_ptr<UsersRepositoryImpl> users;
    std::shared_ptr<MultiPollingService> hub =
        std::make_shared<MultiPollingService>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                              nullptr, std::make_shared<RealTimeService>());
    std::unique_ptr<ChannelChatCubit> holder;

    World() {
        HttpClientOptions options;
        options.baseUrl = sink.baseUrl() + QStringLiteral("/api/v1");
        http = std::make_shared<HttpClient>(options);
        http->addInterceptor(std::make_shared<EnumInterceptor>());
        messages = std::make_shared<MessagesRepositoryImpl>(
            std::make_shared<MessagesDataSourceImpl>(http),
            std::make_shared<UsersRemoteDataSourceImpl>(http),
            std::make_shared<OrganizationsLocalDataSource>(organizations));
        users = std::make_shared<UsersRepositoryImpl>(
            std::make_shared<UsersRemoteDataSourceImpl>(http));
        holder = std::make_unique<ChannelChatCubit>(
            ChannelChatCubit::Dependencies{hub, std::make_shared<GetMessagesUseCase>(messages),
                                           std::make_shared<UpdateMessagesFlagsUseCase>(messages),
                                           std::make_shared<SendMessageUseCase>(messages),
                                           std::make_shared<GetChannelByIdUseCase>(users),
                                           std::make_shared<GetTopicsUseCase>(users),
                                           std::make_shared<UploadFileUseCase>(messages),
                                           std::make_shared<UpdateMessageUseCase>(messages),
                                           std::make_shared<GetUsersUseCase>(users),
                                           std::make_shared<GetChannelMembersUseCase>(users),
                                           nullptr});
    }
};

// The organization signed in and the channel opened; this also makes the network stack's
// first use (its thread, its buffers), which is not the attachment's cost.
QCoro::Task<> open(World& world, bool& opened) {
    try {
        auto inserting = world.organizations->insertOrganization(
            QStringLiteral("Org"), QStringLiteral("/icon.png"), world.sink.baseUrl(), {});
        AppConstants::selectedOrganizationId = co_await inserting;
        auto opening =
            world.holder->getInitialData(std::nullopt, kChannel, QStringLiteral("general"));
        co_await opening;
        opened = world.holder->state().channel.has_value();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "opening failed: %s\n", error.what());
    }
    QCoreApplication::quit();
}

// The composer's entry of the file, once finished; none while it is uploading or once it failed.
const UploadedFileEntity* finishedUpload(const ChannelChatCubit& holder) {
    const auto& uploads = holder.state().uploadedFiles;
    return uploads.size() == 1 ? std::get_if<UploadedFileEntity>(&uploads.constFirst()) : nullptr;
}

// As the composer does: the file is attached, the message sent once its entry has finished.
QCoro::Task<> attachAndSend(World& world, QString path, QString& link) {
    ChannelChatCubit& holder = *world.holder;
    try {
        PickedFile file;
        file.path = path;
        file.name = kFileName;
        file.size = kFileSize;
        auto uploading = holder.uploadFilesCommon({file});
        while (holder.uploadCount() == 1 && !finishedUpload(holder))
            co_await qCoro(&holder, &ChatCubitMixin::uploadsChanged);
        if (const UploadedFileEntity* done = finishedUpload(holder)) {
            link = ChatCubitMixin::attachmentLink(done->filename, done->url);
            auto sending = holder.sendToConversation(kText);
            co_await sending;
        }
        co_await uploading;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "attach and send failed: %s\n", error.what());
    }
    QCoreApplication::quit();
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    World world;
    const QString path = world.dir.filePath(kFileName);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(kFileSize)) return 2;
    }
    bool opened = false;
    QTimer::singleShot(0, &app, [&] { open(world, opened); });
    app.exec();
    if (!opened) {
        std::fprintf(stderr, "the channel did not open\n");
        return 2;
    }

    resetPeak();
    const qint64 before = statusBytes("VmRSS");
    QString link;
    QTimer::singleShot(0, &app, [&] { attachAndSend(world, path, link); });
    app.exec();
    const qint64 peak = statusBytes("VmHWM");

    const std::vector<std::string> sent = world.sink.messages();
    // One message, the file's link and then the text.
    const bool messageSent = !link.isEmpty() && sent.size() == 1 &&
                             sent.front() == (link + QLatin1Char('\n') + kText).toStdString();
    if (world.sink.offset.load() != kFileSize || !messageSent) {
        std::fprintf(stderr, "incomplete: %lld of %lld bytes uploaded; messages sent: %zu%s%s\n",
                     static_cast<long long>(world.sink.offset.load()),
                     static_cast<long long>(kFileSize), sent.size(),
                     sent.empty() ? "" : ", the first: ", sent.empty() ? "" : sent.front().c_str());
        return 1;
    }
    std::printf("composer attach and send peak growth bytes: %lld\n",
                static_cast<long long>(peak - before));
    return 0;
}
