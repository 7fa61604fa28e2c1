#include <QApplication>

#include "app/main/startup.h"
#include "host/main_window.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallyra"));
    tallyra::host::MainWindow window;
    window.show();
    tallyra::startApp(window, QApplication::arguments());
    return app.exec();
}
