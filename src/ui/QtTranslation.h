#pragma once
// Qt's own texts in Polish: the file chooser, the standard buttons Qt draws
// itself and its context menus. The program's own texts are not translated.

class QCoreApplication;

// Installs Qt's Polish translation (qtbase_pl from Qt's translations
// folder) into `app`, once. Returns false, and changes nothing, where the
// translation is not installed: Qt's texts then stay English.
bool InstallQtTranslation(QCoreApplication& app);
