// Installs a bundle the way the update does once it is downloaded, and kills itself with
// SIGKILL when it reaches a given step: an installation interrupted at that point.
//   update_install_child <bundle.tar.gz> <temp folder> <installation> <executable name> <step>
// A step below 0 never stops it; it then prints how many steps it passed and exits 0.

#include <QDir>
#include <QFile>
#include <QString>

#include <csignal>
#include <cstdio>
#include <exception>

#include "features/update/data/installer/bundle_extractor.h"
#include "features/update/data/installer/installation_swap.h"
#include "features/update/data/installer/work_folder.h"

namespace {
int g_stopAt = -1;
int g_steps = 0;

void step() {
    if (g_steps++ == g_stopAt) std::raise(SIGKILL);
}
}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s bundle temp installation executable step\n", argv[0]);
        return 2;
    }
    const QString bundle = QFile::decodeName(argv[1]);
    const QString temp = QFile::decodeName(argv[2]);
    const QString installation = QFile::decodeName(argv[3]);
    const QString executable = QFile::decodeName(argv[4]);
    g_stopAt = QString::fromLatin1(argv[5]).toInt();
    try {
        UpdateWorkFolder work(temp);
        if (!work.isValid()) throw std::runtime_error("no working folder");
        step();
        const QString downloaded = work.filePath(QStringLiteral("bundle.tar.gz"));
        if (!QFile::copy(bundle, downloaded)) throw std::runtime_error("cannot copy the bundle");
        step();
        const QString extraction = work.filePath(QStringLiteral("bundle"));
        if (!QFile(extraction).exists() && !QDir().mkpath(extraction))
            throw std::runtime_error("cannot create the extraction folder");
        extractBundle(downloaded, extraction, {}, step);
        installOver(findBundleRoot(extraction, executable), installation, step);
        if (!work.remove()) throw std::runtime_error("cannot remove the working folder");
        step();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::printf("%d\n", g_steps);
    return 0;
}
