#pragma once
// The toolkit's own texts (the buttons of message boxes, the file and print dialogs) in Chinese,
// like every text of the program, whatever the desktop's language.
class QCoreApplication;
class QTranslator;

// Installs the toolkit's Chinese translation into the application, which owns it; null when the
// translation files are not installed (the toolkit's texts then stay English).
QTranslator* InstallToolkitTranslations(QCoreApplication& app);
