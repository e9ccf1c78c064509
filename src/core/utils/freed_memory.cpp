#include "core/utils/freed_memory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include "core/utils/json_reader.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
constexpr int kQuietMs = 1500;
}  // namespace

void releaseFreedMemory() {
    JsonDocument::releasePooledParsers();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void useOneHeap() {
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
}

void releaseFreedMemorySoon() {
    // Owned by the application, so it goes with it; a later application gets a new one.
    static QPointer<QTimer> timer;
    if (!timer) {
        auto* app = QCoreApplication::instance();
        if (!app) return;
        timer = new QTimer(app);
        timer->setSingleShot(true);
        timer->setInterval(kQuietMs);
        QObject::connect(timer, &QTimer::timeout, [] {
            // The release walks the whole heap under its lock and hands pages back with a system
            // call per free run: off the GUI thread.
            QThreadPool::globalInstance()->start(&releaseFreedMemory);
        });
    }
    timer->start();
}
