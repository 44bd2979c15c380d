#pragma once
// Numbers in the settings dialogs' edit fields, and the message for a bad one.

#include <cstdint>

class QLineEdit;
class QWidget;

// Plain decimal text of the value.
void SetNumber(QLineEdit* edit, std::int32_t value);

// The field's number, or -1 for text that is not an integer.
std::int32_t ReadNumber(const QLineEdit* edit);

// The "Uwaga !!!" box for a rejected number; returns when it is closed.
void ShowBadNumber(QWidget* parent);
