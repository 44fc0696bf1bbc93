#pragma once
// What the dialogs need of the running application: the program file (its name keys the background
// pictures), the store of window placements and the main window. The default host answers them from
// the application object and the running program; tests install a host with their own values.
#include <string>

class CWindowPlaces;
class QWidget;

namespace ui {

class DialogHost {
  public:
    virtual ~DialogHost() = default;

    // Full path of the program file.
    virtual std::string ProgramFilePath() const;
    // Folder of the pictures the user sets for a dialog.
    virtual std::string UserPictureFolder() const;
    // The placements of the dialogs; nullptr while there is no application object.
    virtual CWindowPlaces* WindowPlaces();
    // The application's main window (the first main window of the program); nullptr while there is none.
    virtual QWidget* MainWindow() const;
};

DialogHost& dialogHost();
// Installs a host (not owned; nullptr restores the default). Answers the previous one.
DialogHost* installDialogHost(DialogHost* host);

// Installs a host for the lifetime of the object (tests, start-up code).
class ScopedDialogHost {
  public:
    explicit ScopedDialogHost(DialogHost& host) : previous_(installDialogHost(&host)) {}
    ~ScopedDialogHost() { installDialogHost(previous_); }
    ScopedDialogHost(const ScopedDialogHost&) = delete;
    ScopedDialogHost& operator=(const ScopedDialogHost&) = delete;

  private:
    DialogHost* previous_;
};

}  // namespace ui
