/*
 * Answers the dialogs' questions about the running program through a replaceable host. Callers go
 * through dialogHost(), which yields the installed host or the default one, whose answers come
 * from the application object, the platform layer and Qt's widget list.
 */
#include "ui/dialog_host.h"

#include <QApplication>
#include <QMainWindow>

#include "core/root_app.h"
#include "platform/installed_service.h"
#include "platform/system_info.h"

namespace ui {
namespace {

// Built on first use, so a call during static initialisation already finds it.
platform::InstalledServiceWithDefault<DialogHost>& hosts() {
    static platform::InstalledServiceWithDefault<DialogHost> s;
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
    return hosts().get();
}

DialogHost* installDialogHost(DialogHost* host) {
    return hosts().install(host);
}

}  // namespace ui
