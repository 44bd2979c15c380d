#include "ui/FileChooser.h"

#include <QFileDialog>
#include <QFileInfo>

bool TFileChooser::Execute(QWidget* parent)
{
    // Qt's own dialog everywhere, so it looks and behaves the same on every
    // desktop and can be answered by the tests.
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(kind_ == Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(Filter);
    dialog.setDefaultSuffix(DefaultExt);
    dialog.setDirectory(QFileInfo(InitialDir).absoluteFilePath());
    if (!FileName.isEmpty()) {
        const QFileInfo last(FileName);
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    FileName = QFileInfo(chosen.front()).absoluteFilePath();
    return true;
}
