#pragma once
// The start-up window (805): shown while the program starts, until the main window is up or the start
// has failed. Its picture is the program's icon with the program's name beside it.
#include <QSplashScreen>
#include <string>

class CSplashDlg : public QSplashScreen {
    Q_OBJECT

  public:
    // Shown at once, centred, with the icon only: the name is known a step later.
    CSplashDlg();

    // Draws the picture again with the program's name (title and version) beside the icon.
    void SetProgramName(const std::string& name);
    const std::string& ProgramName() const { return name_; }

  private:
    void ShowPicture();

    std::string name_;
};
