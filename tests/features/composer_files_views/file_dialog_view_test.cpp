#include <QTest>

#include "app/app_scope.h"
#include "await_task.h"
#include "services/file_picker/file_dialog_requests.h"
#include "services/file_picker/file_picker_service.h"
#include "test_registry.h"
#include "view_harness.h"

using test_support::await;

// The program window's file dialog answering the file choosers.
class FileDialogViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ViewHarness::prepareProcess(); }
    void init() { ViewHarness::failOnWarnings(); }

    void dialogAnswersTheChooser_data() {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("files chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    // What the user picks in the dialog is its own business; what counts here is that the
    // answer reaches the waiting chooser, as a list when accepted and none when cancelled.
    void dialogAnswersTheChooser() {
        QFETCH(bool, accepted);
        ViewHarness harness;
        QVERIFY(harness.openWindow(QSize(1000, 700)));
        QCOMPARE(harness.locator().get<FileDialogRequests>().get(),
                 harness.app().scope()->fileDialogs());
        FilePickerService picker(harness.locator().get<FileDialogRequests>());
        std::optional<std::optional<QList<PickedFile>>> chosen;
        auto choosing = [&]() -> QCoro::Task<> {
            auto picking = picker.pickNonImageFiles();
            chosen = co_await picking;
        };
        QCoro::Task<> running = choosing();
        QObject* dialog = harness.find(QStringLiteral("fileDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("visible").toBool());
        QVERIFY(!chosen);
        QMetaObject::invokeMethod(dialog, accepted ? "accept" : "reject");
        await(std::move(running));
        QVERIFY(chosen);
        QCOMPARE(chosen->has_value(), accepted);
        QVERIFY(!dialog->property("visible").toBool());
    }
};

CORVALUND_TEST(FileDialogViewTest)
#include "file_dialog_view_test.moc"
