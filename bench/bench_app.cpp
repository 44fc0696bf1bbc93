/*
 * Keeps one application logged on to a year file and reads the process's memory figures from the
 * kernel. LogOn does nothing when asked for the file it last opened. To measure growth, call
 * ResetPeak first and pass its result to PeakSince.
 */
#include "bench_app.h"

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace bench {

BenchApp::BenchApp() {
    SetProgramNames();
}

void BenchApp::SetProgramNames() {
    m_strDataExtension = "yqd";
    m_strProgramName = "Drov";
    m_strShortName = "Yq";
}

void BenchApp::LogOn(const std::string& file) {
    if (file == loggedOn_) return;
    if (!GetDataFile().Open(file, "101", false, GetDataExtension()))
        throw std::runtime_error("cannot log on to " + file);
    GetDataFile().LoadPermissionCodes();
    // Set last, so a file whose opening threw is tried again, not skipped.
    loggedOn_ = file;
}

std::map<std::int64_t, std::string>& YearFiles() {
    static std::map<std::int64_t, std::string> files;
    return files;
}

BenchApp& App() {
    static BenchApp app;
    return app;
}

namespace {

// The name needs its colon, as strtol starts right after it: "VmHWM: 5120 kB" gives 5120.
long StatusField(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(name)) return std::strtol(line.c_str() + name.size(), nullptr, 10);
    return 0;
}

}  // namespace

long ResetPeak() {
    // The temporary stream closes here, so the reset is written before the next read.
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusField("VmRSS:");
}

long PeakSince(long base) {
    return Peak() - base;
}

long Peak() {
    return StatusField("VmHWM:");
}

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

}  // namespace bench
