#include "ui/dialog_host.h"

#include <QApplication>
#include <QMainWindow>

#include "core/root_app.h"
#include "platform/system_info.h"

namespace ui {
namespace {

struct HostState {
    DialogHost fallback;
    DialogHost* current = nullptr;
};

HostState& state() {
    static HostState s;
    return s;
}

}  // namespace

std::string DialogHost::ProgramFilePath() const {
    return CRootApp::GetModuleFilePath();
}

CWindowPlaces* DialogHost::WindowPlaces() {
    CRootApp* app = CRootApp::Instance();
    return app ? &app->GetWindowPlaces() : nullptr;
}

std::string DialogHost::UserPictureFolder() const {
    return platform::configFolder();
}

QWidget* DialogHost::MainWindow() const {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget)) return widget;
    }
    return nullptr;
}

DialogHost& dialogHost() {
    auto& s = state();
    return s.current ? *s.current : s.fallback;
}

DialogHost* installDialogHost(DialogHost* host) {
    auto& s = state();
    DialogHost* previous = s.current;
    s.current = host;
    return previous;
}

}  // namespace ui
