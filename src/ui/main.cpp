#include <QGuiApplication>

#include "ui/Startup.h"

int main(int argc, char** argv)
{
    // Ties the window to the installed flarvik.desktop (its name and icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("flarvik"));
    return RunApplication(argc, argv);
}
