#include "ui/FileChooser.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>

namespace {

// Describes files by their name only. The default provider reads a file's
// first bytes to name its type, which blocks the dialog for good on a named
// pipe in the folder.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QStringLiteral("Folder");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("File") : suffix + QStringLiteral(" File");
    }
};

}  // namespace

bool TFileChooser::Execute(QWidget* parent)
{
    // Qt's own dialog everywhere, so it looks and behaves the same on every
    // desktop and can be answered by the tests.
    QFileDialog dialog(parent);
    NameOnlyIconProvider icons;
    dialog.setIconProvider(&icons);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The filter's entry reads "txt", without its pattern list.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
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
