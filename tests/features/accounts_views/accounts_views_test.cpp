#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "app/app_scope.h"
#include "await_task.h"
#include "core/config/app_constants.h"
#include "features/organizations/organizations_cubit.h"
#include "features/profile/notification_sound_setting.h"
#include "features/profile/profile_cubit.h"
#include "navigation/router.h"
#include "services/preferences/preferences_store.h"
#include "test_registry.h"
#include "view_harness.h"

using test_support::await;

namespace {
constexpr int kWait = 10000;
const QString kViews = QStringLiteral("qrc:/Corvalund/features/");

// Plays nothing; remembers what it was asked to play.
class RecordingPlayer : public SoundPlayer {
public:
    explicit RecordingPlayer(QStringList* played) : m_played(played) {}
    void play(const QString& assetPath) override { m_played->append(assetPath); }
    void release() override {}

private:
    QStringList* m_played;
};

void click(ViewHarness& harness, QObject* object, Qt::MouseButton button = Qt::LeftButton) {
    auto* item = qobject_cast<QQuickItem*>(object);
    QVERIFY2(item, "no item to click");
    const QPointF center = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(harness.window(), button, {}, center.toPoint());
}

QList<QVariantMap> itemsOf(OrganizationsCubit* cubit) {
    QList<QVariantMap> out;
    for (const QVariant& item : cubit->state().items()) out.append(item.toMap());
    return out;
}

QByteArray iconPng() {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void answerAsServer(FakeChatServer& server, const QString& name) {
    FakeResponse icon;
    icon.body = iconPng();
    icon.contentType = "image/png";
    server.on("GET", "/static/icon.png", icon);
    server.on("GET", "/icon.png", icon);
    server.on("GET", "/api/v1/server_settings",
              FakeResponse::success({{"realm_name", name},
                                     {"realm_uri", server.baseUrl()},
                                     {"realm_icon", "/icon.png"},
                                     {"zulip_version", "9.0"},
                                     {"external_authentication_methods", QJsonArray{}}}));
    server.on("GET", "/api/v1/users/me",
              FakeResponse::success({{"user_id", 42},
                                     {"email", "me@corvalund.test"},
                                     {"full_name", "Mira Olsen"},
                                     {"role", 400},
                                     {"is_admin", false},
                                     {"is_owner", false},
                                     {"is_guest", false},
                                     {"is_bot", false},
                                     {"is_active", true},
                                     {"timezone", "Europe/Oslo"},
                                     {"avatar_url", QJsonValue()}}));
    server.on("GET", "/api/v1/users/42/status",
              FakeResponse::success({{"status", QJsonObject{{"status_text", "Reading"}}}}));
}
}  // namespace

class AccountsViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    void organizationBar() {
        ViewHarness harness;
        QList<qint64> many;
        for (qint64 id = 1; id <= 1000; ++id) many.append(id);
        const auto first = harness.addOrganization("Acme");
        const auto second =
            harness.addOrganization("Birch", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        const auto third = harness.addOrganization("Cedar", many);
        for (const auto& organization : {first, second, third})
            answerAsServer(harness.serverOf(organization), organization.name);
        harness.storeCredentials(first);
        OrganizationsCubit* cubit = harness.app().scope()->organizationsCubit();
        QVERIFY(harness.loadView(kViews + "organizations/views/OrganizationBar.qml", {},
                                 QSize(600, 80)));
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(cubit).size(), 3, kWait);

        const auto badgeOf = [&](const OrganizationEntity& organization) {
            QObject* icon = harness.find("organization_" + QString::number(organization.id));
            return icon ? icon->property("badge").toString() : QStringLiteral("missing");
        };
        QTRY_COMPARE_WITH_TIMEOUT(badgeOf(first), QString(), kWait);
        QCOMPARE(badgeOf(second), QStringLiteral("12"));
        QCOMPARE(badgeOf(third), QStringLiteral("999+"));
        // A tap selects.
        click(harness, harness.find("organization_" + QString::number(first.id)));
        QTRY_COMPARE_WITH_TIMEOUT(cubit->state().selectedId(), first.id, kWait);
        click(harness, harness.find("organization_" + QString::number(second.id)));
        QTRY_COMPARE_WITH_TIMEOUT(cubit->state().selectedId(), second.id, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(harness.find("organization_" + QString::number(second.id))
                                     ->property("selected")
                                     .toBool(),
                                 kWait);

        // Delete from the icon's menu.
        QObject* thirdIcon = harness.find("organization_" + QString::number(third.id));
        click(harness, thirdIcon, Qt::RightButton);
        auto* menu = thirdIcon->findChild<QObject*>("organizationMenu");
        QVERIFY(menu);
        QTRY_VERIFY_WITH_TIMEOUT(menu->property("opened").toBool(), kWait);
        QQuickItem* remove = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, remove), Q_ARG(int, 0));
        QVERIFY(remove);
        QCOMPARE(remove->objectName(), QStringLiteral("deleteOrganization"));
        click(harness, remove);
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(cubit).size(), 2, kWait);

        // Add through the dialog.
        FakeChatServer added;
        answerAsServer(added, "Dune");
        click(harness, harness.find("addOrganization"));
        QObject* field = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((field = harness.find("organizationAddressField")), kWait);
        field->setProperty("text", added.baseUrl() + "/");
        QObject* add = harness.find("organizationAddButton");
        QTRY_VERIFY_WITH_TIMEOUT(add->property("enabled").toBool(), kWait);
        QMetaObject::invokeMethod(add, "clicked");
        QTRY_COMPARE_WITH_TIMEOUT(itemsOf(cubit).size(), 3, kWait);
        QCOMPARE(itemsOf(cubit).last().value("name").toString(), QStringLiteral("Dune"));
    }

    void settingsRowsAndRoutes_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("location");
        QTest::newRow("personal information") << "rowPersonalInfo"
                                              << "/profile-info";
        QTest::newRow("theme settings") << "rowThemeSettings"
                                        << "/theme-settings";
        QTest::newRow("logs") << "rowLogs"
                              << "/log-history";
        QTest::newRow("connections") << "rowConnections"
                                     << "/logs";
        QTest::newRow("browse builds") << "rowBrowseBuilds"
                                       << "/force-update";
    }
    // Narrow windows open the sub-pages as routes of the application.
    void settingsRowsAndRoutes() {
        QFETCH(QString, row);
        QFETCH(QString, location);
        ViewHarness harness;
        QVERIFY(harness.loadView(kViews + "profile/views/Profile.qml", {{"wide", false}},
                                 QSize(400, 800)));
        Router* router = harness.app().scope()->router();
        QObject* target = harness.find(row);
        QVERIFY(target);
        QSignalSpy moved(router, &Router::locationChanged);
        QMetaObject::invokeMethod(target, "clicked");
        QTRY_VERIFY_WITH_TIMEOUT(router->location().startsWith(location), kWait);
    }

    // Wide windows keep the personal information page inside the view.
    void personalInformationOpensInsideOnWideWindows() {
        ViewHarness harness;
        QVERIFY(harness.loadView(kViews + "profile/views/Profile.qml", {{"wide", true}},
                                 QSize(400, 800)));
        QMetaObject::invokeMethod(harness.find("rowPersonalInfo"), "clicked");
        QTRY_VERIFY_WITH_TIMEOUT(harness.find("personalInfoPage"), kWait);
        QCOMPARE(harness.find("profileNavigator")->property("depth").toInt(), 2);
    }

    void soundPreviewAndChoice() {
        QStringList played;
        NotificationSoundSetting::setPlayerFactory(
            [&played] { return std::make_unique<RecordingPlayer>(&played); });
        {
            ViewHarness harness;
            QVERIFY(harness.loadView(kViews + "profile/views/Profile.qml", {{"wide", true}},
                                     QSize(400, 800)));
            QMetaObject::invokeMethod(harness.find("soundPreview"), "clicked");
            QCOMPARE(played, QStringList{"audio/pop.wav"});
            QObject* choice = harness.find("soundChoice");
            choice->setProperty("currentIndex", 1);
            QMetaObject::invokeMethod(choice, "activated", Q_ARG(int, 1));
            QCOMPARE(played, (QStringList{"audio/pop.wav", "audio/whoop.wav"}));
            QCOMPARE(PreferencesStore::shared()->getString("notificationSound"),
                     QStringLiteral("audio/whoop.wav"));
        }
        NotificationSoundSetting::setPlayerFactory(nullptr);
    }

    void statusEditor() {
        ViewHarness harness;
        const auto organization = harness.addOrganization("Acme");
        FakeChatServer& server = harness.serverOf(organization);
        answerAsServer(server, "Acme");
        harness.storeCredentials(organization);
        harness.locale();
        PreferencesStore::shared()->setString("baseUrl", organization.baseUrl);
        AppConstants::baseUrl = organization.baseUrl;
        AppConstants::selectedOrganizationId = organization.id;
        ProfileCubit* profile = harness.app().scope()->profileCubit();
        await(profile->getOwnUser());
        QCOMPARE(profile->state().statusText(), QStringLiteral("Reading"));
        QVERIFY(harness.loadView(kViews + "profile/views/ProfilePersonalInfoPage.qml", {},
                                 QSize(500, 800)));

        QObject* tile = harness.find("statusTile");
        QVERIFY(tile);
        QMetaObject::invokeMethod(tile, "trailingClicked");
        QObject* busy = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((busy = harness.find("preset_busy")), kWait);
        QObject* field = harness.find("statusField");
        QCOMPARE(field->property("text").toString(), QStringLiteral("Reading"));
        QCOMPARE(busy->property("highlighted").toBool(), false);
        QMetaObject::invokeMethod(busy, "clicked");
        QCOMPARE(field->property("text").toString(), QStringLiteral("Busy"));
        QCOMPARE(busy->property("highlighted").toBool(), true);

        // The server refuses: the snackbar says why and the old status comes back.
        server.on("POST", "/api/v1/users/me/status",
                  FakeResponse::error(400, "Status text is too long"));
        QMetaObject::invokeMethod(harness.find("statusSave"), "clicked");
        QObject* snackbar = harness.find("profileSnackbar");
        QTRY_VERIFY_WITH_TIMEOUT(snackbar->property("visible").toBool(), kWait);
        QCOMPARE(snackbar->property("text").toString(), QStringLiteral("Status text is too long"));
        QCOMPARE(snackbar->property("isError").toBool(), true);
        QTRY_COMPARE_WITH_TIMEOUT(profile->state().statusText(), QStringLiteral("Reading"), kWait);
        QCOMPARE(tile->property("value").toString(), QStringLiteral("Reading"));
    }
};

CORVALUND_TEST(AccountsViewsTest)
#include "accounts_views_test.moc"
