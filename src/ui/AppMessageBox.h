#pragma once
// The application's modal message box: text, caption and flags, where flags
// 0 means one OK button and no icon. Returns when the box is closed.

#include <QString>

class QWidget;

// Flag values (combinable as the platform's message box flags).
enum : int {
    MB_OK = 0x0,
    MB_ICONERROR = 0x10,
};

int AppMessageBox(const QString& text, const QString& caption, int flags, QWidget* parent = nullptr);
