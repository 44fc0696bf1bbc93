// Stands in for the log-on until its dialogs are built: the program starts without a year file.
#include "shell/kw_app.h"

bool CKwApp::LogOn(bool /*relogon*/) {
    UpdateMainFrameTitle();
    ShowTemplateBox(true);
    return true;
}
