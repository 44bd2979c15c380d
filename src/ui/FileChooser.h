#pragma once
// A file chooser as the file commands use it: one filter, a default
// extension, a starting folder, and the name last chosen proposed again.
// Names typed without an extension get the default one; saving never asks
// before replacing a file and opening does not insist the file exists.

#include <QString>

class QWidget;

class TFileChooser {
public:
    enum Kind { Open, Save };

    explicit TFileChooser(Kind kind) : kind_(kind) {}

    QString Filter = QStringLiteral("txt (*.txt)");
    QString DefaultExt = QStringLiteral("txt");
    QString InitialDir = QStringLiteral(".");
    // The name last chosen (a full path), empty until the first choice.
    QString FileName;

    // Shows the chooser modally; true and FileName set when a file was
    // chosen, false when the user cancelled.
    bool Execute(QWidget* parent);

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};
