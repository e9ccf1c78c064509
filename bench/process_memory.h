#pragma once

#include <fstream>
#include <string>

#include <QtGlobal>

// A field of /proc/self/status in bytes (VmRSS, VmHWM).
inline qint64 statusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stoll(line.substr(field.size() + 1)) * 1024;
    }
    return -1;
}

// Resets VmHWM to the current resident size, so the next peak measured is the work's own.
inline void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
