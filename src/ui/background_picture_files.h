#pragma once
// Names of the background pictures that follow the program's name: "<name>_Dlg<id>.bmp" for one
// dialog, "<name>_Dlg.bmp" for every dialog, "<name>_MainFrm.bmp" for the main window. Pictures
// shipped with the program lie beside it; a picture the user sets goes to the user's folder, since
// the program folder is read-only. The user's picture wins over the shipped one of the same name.
#include <optional>
#include <string>

namespace ui {

struct PictureFolders {
    std::string programFolder;
    std::string userFolder;
    std::string baseName;  // the program file's name without its extension
};

PictureFolders PictureFoldersOf(const std::string& programFilePath, const std::string& userFolder);
// The folders of the running program (through the dialog host).
PictureFolders ProgramPictureFolders();

// The picture a dialog shows: its own, else the one shared by all dialogs; none when neither exists.
std::optional<std::string> FindDialogPicture(const PictureFolders& folders, int dialogId);
// Where a picture the user chooses for the dialog is stored.
std::string UserDialogPicture(const PictureFolders& folders, int dialogId);
// The main window's picture, when there is one.
std::optional<std::string> FindMainFramePicture(const PictureFolders& folders);
// Where a picture the user chooses for the main window is stored; "" when the program has no name.
std::string UserMainFramePicture(const PictureFolders& folders);

}  // namespace ui
