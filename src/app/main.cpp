// Entry point: creates the application and runs it.
#include <QApplication>
#include <QLabel>

#include "app/zw_app.h"
#include "platform/prompt.h"
#include "platform/qt_prompt.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::QtPrompt qtPrompt;
    platform::installPrompt(&qtPrompt);
    platform::setApplicationTitle("Quibra财务软件(A4.2增强简版)");
    CZwApp accounting;
    accounting.SetProgramNames();
    accounting.RegisterModuleTypes();
    QLabel window(QString::fromUtf8("Quibra财务软件(A4.2增强简版)"));
    window.resize(640, 400);
    window.show();
    return app.exec();
}
