// The dialog of the log-on road: the open-data-file dialog in dialog mode 1, else the log-on dialog.
#include "shell/file_dlg.h"
#include "shell/kw_app.h"
#include "shell/logon_dlg.h"

std::optional<LogOnChoice> CKwApp::RunLogOnDialog(const LogOnChoice& preselected, const CStr3Rec& previous) {
    const std::string& extension = GetDataExtension();
    if (preselected.dialogMode != 0) {
        // With the extension yqd the filter ends in (*.yqd)|*.yqd||.
        const std::string filter = GetDataTypeName() + "(*." + extension + ")|*." + extension + "||";
        CKwzwFileDlg dialog(preselected.operatorCode, true, extension, preselected.file, filter);
        dialog.SetPreviousOperator(previous);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        // The copy keeps the root folder and list style of the pre-selection, which are not taken
        // from this dialog; only file, operator and mode are replaced.
        LogOnChoice choice = preselected;
        choice.file = dialog.DataFile().GetFilePath();
        choice.operatorCode = dialog.DataFile().GetOperatorCode();
        choice.dialogMode = dialog.DataFile().GetDialogMode();
        return choice;
    }
    CLogOnDlg dialog(preselected.operatorCode, preselected.file, preselected.rootFolder);
    dialog.SetPreviousOperator(previous);
    // The list takes its style while the dialog initialises, so it has to be set before exec.
    dialog.SetListStyle(preselected.listStyle);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // This refers to the dialog's own data file, so the choice is built from it while the dialog
    // still exists.
    const CKwDataFile& chosen = dialog.DataFile();
    return LogOnChoice{chosen.GetFilePath(), chosen.GetOperatorCode(), chosen.GetRootFolder(),
                       chosen.GetDialogMode(), dialog.GetListStyle()};
}
