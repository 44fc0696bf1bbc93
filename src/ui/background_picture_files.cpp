/*
 * Builds picture paths from the program's file name and looks them up on disk. The Find functions
 * return only a path that exists at the time of the call, while the User functions just name the
 * place to write to, whether or not a file is there. An empty program name gives no picture and no
 * path.
 */
#include "ui/background_picture_files.h"

#include <filesystem>

#include "ui/dialog_host.h"

namespace ui {
namespace {

std::optional<std::string> firstExisting(const PictureFolders& folders, const std::string& suffix) {
    if (folders.baseName.empty()) return std::nullopt;
    for (const std::string* folder : {&folders.userFolder, &folders.programFolder}) {
        // An unset folder would otherwise turn into a path in the root directory.
        if (folder->empty()) continue;
        std::string path = *folder + "/" + folders.baseName + suffix;
        std::error_code ec;
        // The error_code form does not throw; an unreadable path counts as no picture.
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return std::nullopt;
}

}  // namespace

PictureFolders PictureFoldersOf(const std::string& programFilePath, const std::string& userFolder) {
    std::filesystem::path program(programFilePath);
    // "/opt/app/prog.bin" gives the folder "/opt/app" and the name "prog"; only the last extension
    // is dropped.
    return {program.parent_path().string(), userFolder, program.stem().string()};
}

PictureFolders ProgramPictureFolders() {
    const DialogHost& host = dialogHost();
    return PictureFoldersOf(host.ProgramFilePath(), host.UserPictureFolder());
}

std::optional<std::string> FindDialogPicture(const PictureFolders& folders, int dialogId) {
    // The dialog's own name is tried in both folders before the shared one, so a shipped picture
    // for this dialog wins over a shared picture of the user.
    if (auto own = firstExisting(folders, "_Dlg" + std::to_string(dialogId) + ".bmp")) return own;
    return firstExisting(folders, "_Dlg.bmp");
}

std::string UserDialogPicture(const PictureFolders& folders, int dialogId) {
    if (folders.baseName.empty() || folders.userFolder.empty()) return {};
    return folders.userFolder + "/" + folders.baseName + "_Dlg" + std::to_string(dialogId) + ".bmp";
}

std::optional<std::string> FindMainFramePicture(const PictureFolders& folders) {
    return firstExisting(folders, "_MainFrm.bmp");
}

std::string UserMainFramePicture(const PictureFolders& folders) {
    if (folders.baseName.empty() || folders.userFolder.empty()) return {};
    return folders.userFolder + "/" + folders.baseName + "_MainFrm.bmp";
}

}  // namespace ui
