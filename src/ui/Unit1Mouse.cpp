// Placeholder until mouse editing is built: the handlers do nothing.
#include "ui/Unit1.h"

void TForm1::Button3Click() {}
void TForm1::StringGrid1MouseDown(Qt::MouseButton, int, int) {}
void TForm1::StringGrid1MouseMove(int, int) {}
void TForm1::StringGrid1MouseUp(Qt::MouseButton, int, int) {}
