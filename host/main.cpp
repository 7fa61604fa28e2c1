#include <QApplication>

#include "host/main_window.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallyra"));
    tallyra::host::MainWindow window;
    window.show();
    return app.exec();
}
