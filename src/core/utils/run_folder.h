#pragma once

#include <QString>

#include <functional>

// A folder one run of the program works in, held (an flock) while the object lives, so that a
// later start can tell the folders of runs that ended, whether they finished their work or not,
// from those of a process still running. The folder stays when the hold ends.
class RunFolder {
public:
    // Makes `prefix` + a unique suffix in `parent` (made first when missing), readable by this
    // user alone, and holds it.
    RunFolder(const QString& parent, const QString& prefix);
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // "" when the folder could not be made; error() then says why.
    const QString& path() const { return m_path; }
    const QString& error() const { return m_error; }

    // This process's own folder of `prefix` in `parent`, made at the first call for the pair
    // and held until the process ends; "" when it cannot be made. Safe from any thread.
    static QString ofThisProcess(const QString& parent, const QString& prefix);

    // Removes this user's folders `prefix`* in `parent` that no running process holds, each
    // once `beforeRemoval` has seen it. Folders still held, this process's own among them,
    // stay, as does anything that is not a folder of this user (a link, another's folder).
    static void sweep(const QString& parent, const QString& prefix,
                      const std::function<void(const QString& folder)>& beforeRemoval = {});

    // An exclusive hold (flock) of the folder at `path`, as a descriptor to close when done;
    // -1 when another process holds it or it is not a folder (a link is not followed).
    static int hold(const QString& path);

private:
    QString m_path;
    QString m_error;
    int m_lock = -1;
};
