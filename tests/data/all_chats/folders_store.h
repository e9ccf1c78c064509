/*
 * Builds the folder, membership and pin repositories as the tests use them, over one database file
 * and one HTTP client that talks to the fake vendor. A test puts data on the server through vendor
 * or in the tables through exec and folderItemDao, calls a repository, then looks at the tables
 * with rows or cachedFolders. The helpers wait for the database task to finish, so their effect is
 * there on the next line.
 */
#pragma once

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "await_task.h"
#include "core/config/app_constants.h"
#include "core/http/http_client.h"
#include "data/all_chats/daos/folder_dao.h"
#include "data/all_chats/daos/folder_item_dao.h"
#include "data/all_chats/daos/pinned_chats_dao.h"
#include "data/all_chats/data_sources/folder_items_remote_data_source.h"
#include "data/all_chats/data_sources/folder_local_data_source.h"
#include "data/all_chats/data_sources/folder_membership_local_data_source.h"
#include "data/all_chats/data_sources/folders_remote_data_source.h"
#include "data/all_chats/data_sources/pinned_chats_local_data_source.h"
#include "data/all_chats/repositories/folder_membership_repository_impl.h"
#include "data/all_chats/repositories/folder_repository_impl.h"
#include "data/all_chats/repositories/pinned_chats_repository_impl.h"
#include "data/database/app_database.h"
#include "data/database/sql.h"
#include "fake_vendor.h"
#include "test_environment.h"

// The main client of the tests: the vendor base address is absolute, so no interceptor is needed.
inline std::shared_ptr<HttpClient> mainClient(const FakeChatServer& server) {
    HttpClientOptions options;
    options.baseUrl = server.baseUrl() + "/api/v1";
    return std::make_shared<HttpClient>(options);
}

// The folder stores over a real database file and the fake vendor API, with organization 3
// selected.
struct FoldersStore {
    // The order of these members matters: they are built from top to bottom, and http needs the
    // running server, database needs the directory. They go in reverse, so the repositories and
    // the database are released before dir removes the file.
    TestEnvironment env;
    FakeVendor vendor;
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> database =
        std::make_shared<AppDatabase>(dir.filePath("app_database.sqlite"));
    std::shared_ptr<HttpClient> http = mainClient(vendor.server);
    // Shared with memberships below, so tests can fill and read the very cache it uses.
    std::shared_ptr<FolderItemDao> folderItemDao = std::make_shared<FolderItemDao>(database);

    std::shared_ptr<FolderRepositoryImpl> folders = std::make_shared<FolderRepositoryImpl>(
        std::make_shared<FoldersRemoteDataSource>(http),
        std::make_shared<FolderLocalDataSource>(std::make_shared<FolderDao>(database)));
    std::shared_ptr<FolderMembershipRepositoryImpl> memberships =
        std::make_shared<FolderMembershipRepositoryImpl>(
            std::make_shared<FoldersRemoteDataSource>(http),
            std::make_shared<FolderItemsRemoteDataSource>(http),
            std::make_shared<FolderMembershipLocalDataSource>(folderItemDao));
    std::shared_ptr<PinnedChatsRepositoryImpl> pins = std::make_shared<PinnedChatsRepositoryImpl>(
        std::make_shared<FolderItemsRemoteDataSource>(http),
        std::make_shared<PinnedChatsLocalDataSource>(std::make_shared<PinnedChatsDao>(database)));

    FoldersStore() {
        env.selectServer(vendor.server.baseUrl());
        // A process-wide value, set anew for each store. A test that wants another organization
        // must assign it after building the store.
        AppConstants::selectedOrganizationId = 3;
    }

    void exec(const QString& sql, const QVariantList& values = {}) {
        test_support::await(
            database->run([sql, values](QSqlDatabase& db) { execSql(db, sql, values); }));
    }

    // The table's rows as "value|value|..." (NULL for NULL), ordered by uuid.
    QStringList rows(const QString& table, const QString& columns) {
        return test_support::await(database->run([table, columns](QSqlDatabase& db) {
            // Table and column names cannot be bound as values, so they are put into the text. The
            // table needs a uuid column for the order.
            QSqlQuery query =
                execSql(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY uuid;").arg(columns, table));
            QStringList rows;
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < query.record().count(); ++i) {
                    // A NULL would turn into empty text and look like an empty string, so it is
                    // spelled out.
                    values.append(query.value(i).isNull() ? QStringLiteral("NULL")
                                                          : query.value(i).toString());
                }
                rows.append(values.join(QLatin1Char('|')));
            }
            return rows;
        }));
    }

    // The chat's cached folders, straight from the table.
    QStringList cachedFolders(qint64 chatId, qint64 organizationId = 3) {
        // Asks the DAO, not the repository: a miss gives an empty list and sends no request.
        return test_support::await(folderItemDao->getFolderUuidsForChat(chatId, organizationId));
    }
};
