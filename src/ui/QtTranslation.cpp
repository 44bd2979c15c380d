/*
 * Loads Qt's Polish catalogue into a translator that is a named child of the application; the name
 * is how a repeated call recognises the earlier installation.
 */
#include "ui/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallQtTranslation(QCoreApplication& app)
{
    // Owned by the application, so it lives as long as the texts it translates.
    static const QString tag = QStringLiteral("flarvik-qt-polish");
    if (app.findChild<QTranslator*>(tag, Qt::FindDirectChildrenOnly))
        return true;
    auto* translator = new QTranslator(&app);
    translator->setObjectName(tag);
    if (!translator->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Left in place, the failed translator would be found by the next call, which would then
        // return true.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
