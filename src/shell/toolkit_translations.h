#pragma once
// The toolkit's own texts (the buttons of message boxes, the file and print dialogs) in Chinese,
// like every text of the program, whatever the desktop's language.
class QCoreApplication;
class QTranslator;

// Installs the toolkit's Chinese translation into the application, which owns it; null when the
// translation files are not installed (the toolkit's texts then stay English).
QTranslator* InstallToolkitTranslations(QCoreApplication& app);

// Makes the toolkit's locale Chinese whatever the desktop's is: the default locale of every widget, and the
// environment's time category that the toolkit's own file dialogs date their files by (LC_ALL, which would
// mask it, is spread over the other categories). Call before the application object is made.
void UseChineseLocale();
