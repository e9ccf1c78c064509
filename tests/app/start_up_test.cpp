#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <QCoroTimer>

#include <memory>
#include <stdexcept>
#include <thread>

#include "app/corvalund_app.h"
#include "app/qml_registration.h"
#include "app/start_up.h"
#include "await_task.h"
#include "core/dependency_injection/service_locator.h"
#include "core/utils/app_logger.h"
#include "core/utils/run_folder.h"
#include "features/download_files/partial_download.h"
#include "features/logs/logs_cubit.h"
#include "navigation/router.h"
#include "services/localization/localization_service.h"
#include "services/media/media_engine.h"
#include "services/paste/paste_capture_service.h"
#include "test_environment.h"
#include "test_registry.h"

namespace {
// A step that records its start and end, waiting on the event loop in between: a step that
// did not wait for the one before it would show up interleaved.
StartUp::Step recording(const char* name, QStringList& log, bool fail = false) {
    return {name, [name, &log, fail]() -> QCoro::Task<> {
                log.append(QStringLiteral("start ") + name);
                QTimer timer;
                timer.setSingleShot(true);
                timer.start(5);
                co_await timer;
                if (fail) throw std::runtime_error("it broke");
                log.append(QStringLiteral("end ") + name);
            }};
}
}  // namespace

class StartUpTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Once per process, before the first view loads.
        if (QQuickStyle::name() != QLatin1String("Basic")) QQuickStyle::setStyle("Basic");
        registerQmlTypes();
    }

    // Background steps start once the others are done, side by side, and start-up ends when
    // the last of them has.
    void stepsRunInOrderEachAwaited() {
        QStringList log;
        StartUp::Step engine = recording("media engine", log);
        engine.inBackground = true;
        StartUp::Step other = recording("other check", log);
        other.inBackground = true;
        StartUp startUp({engine, recording("window manager", log), recording("dependencies", log),
                         other, recording("root view", log)});
        QSignalSpy finished(&startUp, &StartUp::finished);
        QSignalSpy failed(&startUp, &StartUp::failed);
        startUp.run();
        // run() returns before start-up is done.
        QCOMPARE(log, QStringList{"start window manager"});
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(log.mid(0, 8),
                 (QStringList{"start window manager", "end window manager", "start dependencies",
                              "end dependencies", "start root view", "end root view",
                              "start media engine", "start other check"}));
        QCOMPARE(log.mid(8).size(), 2);
    }

    void aFailingStepEndsStartUpThere() {
        QStringList log;
        StartUp::Step engine = recording("media engine", log);
        engine.inBackground = true;
        StartUp startUp(
            {engine, recording("window manager", log, true), recording("root view", log)});
        QSignalSpy finished(&startUp, &StartUp::finished);
        QSignalSpy failed(&startUp, &StartUp::failed);
        startUp.run();
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("window manager: it broke"));
        QCOMPARE(startUp.failedStep(), QStringLiteral("window manager"));
        QCOMPARE(log, QStringList{"start window manager"});
        QCOMPARE(finished.count(), 0);
    }

    // The program's own media check runs once the window is up, on a worker thread, and a
    // missing library still fails start-up with the step's name.
    void aMissingMediaEngineFailsStartUpAfterTheWindow() {
        TestEnvironment env;
        ServiceLocator locator;
        std::unique_ptr<CorvalundApp> root;
        {
            QQmlApplicationEngine engine;
            StartUp startUp(StartUp::programSteps(locator, engine, root,
                                                  QStringLiteral("corvalund-no-such-mpv")));
            QSignalSpy finished(&startUp, &StartUp::finished);
            QSignalSpy failed(&startUp, &StartUp::failed);
            startUp.run();
            QTRY_COMPARE(failed.count(), 1);
            QVERIFY(failed.first().first().toString().startsWith("media engine: "));
            QCOMPARE(finished.count(), 0);
            QVERIFY(root && root->window());
        }
        root.reset();
    }

    // A window with a render thread announces its frames from there, one after another (an
    // await of the signal itself crashed on them): start-up goes on on its own thread.
    void theFirstFrameIsAwaitedOnTheCallingThread() {
        QQuickWindow window;
        QThread* resumedOn = nullptr;
        bool done = false;
        QElapsedTimer waited;
        waited.start();
        [](QQuickWindow* window, QThread*& resumedOn, bool& done) -> QCoro::Task<> {
            co_await StartUp::firstFrameOf(window);
            resumedOn = QThread::currentThread();
            done = true;
        }(&window, resumedOn, done);
        // Frame after frame, as a render thread goes on drawing.
        std::thread render([&window] {
            for (int frame = 0; frame < 50; ++frame) {
                Q_EMIT window.frameSwapped();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        render.join();
        QTRY_VERIFY(done);
        QCOMPARE(resumedOn, QThread::currentThread());
        // The frame, not the second's limit, ended the wait.
        QVERIFY(waited.elapsed() < 1000);
    }

    // The engine and its codecs are checked at start but not kept mapped until a player needs
    // them; the first player loads them again.
    void theMediaEngineIsCheckedAtStartAndLoadedForTheFirstPlayer() {
        const auto mapped = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libmpv.so");
        };
        QVERIFY2(!mapped(), "no player may have been made in this process before");
        MediaEngine::ensureInitialized();
        QVERIFY(!mapped());
        {
            MediaPlayer player;
            QCOMPARE(player.title(), QString::fromUtf8(MediaPlayer::kTitle));
            QVERIFY(mapped());
        }
        MediaPlayer again;
        QCOMPARE(again.title(), QString::fromUtf8(MediaPlayer::kTitle));
    }

    // The failure is shown; closing the window is what ends the program.
    void theErrorWindowSaysWhyAndEndsOnClose() {
        QQmlApplicationEngine engine;
        int closed = 0;
        QQuickWindow* window =
            showStartUpError(engine, QStringLiteral("dependencies: disk full"), [&] { ++closed; });
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->property("reason").toString(), QStringLiteral("dependencies: disk full"));
        QCOMPARE(closed, 0);
        window->close();
        QTRY_COMPARE(closed, 1);
        window->show();
        window->close();
        QCOMPARE(closed, 1);
    }

    // The program's own steps, from an empty preferences store to the root view.
    void programStepsReachTheRootView() {
        QTest::failOnWarning(QRegularExpression(".*"));
        TestEnvironment env;
        ServiceLocator locator;
        std::unique_ptr<CorvalundApp> root;
        {
            QQmlApplicationEngine engine;
            StartUp startUp(StartUp::programSteps(locator, engine, root));
            QSignalSpy finished(&startUp, &StartUp::finished);
            startUp.run();
            QTRY_COMPARE(finished.count(), 1);
            QVERIFY(root);
            QVERIFY(root->window());
            QVERIFY(QTest::qWaitForWindowExposed(root->window()));
            QVERIFY(locator.hasInstance<LocalizationService>());
            QCOMPARE(locator.get<LogsCubit>()->logger(), locator.get<AppLogger>());
            QCOMPARE(root->router()->location(), QStringLiteral("/"));
            // The route change went into the application log.
            QVERIFY(!locator.get<AppLogger>()->history().isEmpty());
            QCOMPARE(locator.get<AppLogger>()->history().first().kind, AppLogger::Kind::route);
        }
        root.reset();
    }

    // Once the window is up, what a run that ended mid-way left is removed: the part of a
    // download and a pasted content never uploaded. The user's own files stay.
    void leftoversOfEndedRunsAreSweptAtStart() {
        QTest::failOnWarning(QRegularExpression(".*"));
        TestEnvironment env;
        QTemporaryDir temporary;
        QTemporaryDir downloads;
        const QByteArray previous = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
        const auto restore = qScopeGuard([&previous] {
            if (previous.isEmpty())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", previous);
        });
        QString pastes;
        QString part;
        {
            RunFolder endedPastes(QDir::tempPath(), QLatin1String(PasteCaptureService::kRunPrefix));
            pastes = endedPastes.path();
            QVERIFY(QDir(pastes).mkpath("pasted_abc"));
            RunFolder endedDownloads(PartialDownload::recordsParent(),
                                     QLatin1String(kRecordsRunPrefix));
            // Never finished nor destroyed, as a run that ends mid-way leaves it.
            part =
                std::make_unique<PartialDownload>(downloads.path(), "a.bin", endedDownloads.path())
                    .release()
                    ->file()
                    .fileName();
        }
        const QString mine = QDir(downloads.path()).filePath("b.bin.part");
        QFile own(mine);
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.close();
        QVERIFY(QFileInfo::exists(part) && QFileInfo::exists(pastes));

        ServiceLocator locator;
        std::unique_ptr<CorvalundApp> root;
        {
            QQmlApplicationEngine engine;
            StartUp startUp(StartUp::programSteps(locator, engine, root));
            QSignalSpy finished(&startUp, &StartUp::finished);
            startUp.run();
            QTRY_COMPARE(finished.count(), 1);
        }
        root.reset();
        QVERIFY(!QFileInfo::exists(part));
        QVERIFY(!QFileInfo::exists(pastes));
        QVERIFY(QFileInfo::exists(mine));
    }
};

CORVALUND_TEST(StartUpTest)
#include "start_up_test.moc"
