#include "bench_app.h"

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

}  // namespace bench
