// Started by the start-up benchmark: "window" starts the program's windows
// as the program does, "empty" shows an empty main window instead, "label"
// a main window with one line of text (the cost of loading the fonts);
// each ends the process as soon as the first paint has been processed.

#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include "ui/Startup.h"
#include "ui/Unit1.h"

namespace {

class EndAtFirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, [] { std::_Exit(0); });
        return false;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "window";
    QApplication app(argc, argv);
    EndAtFirstPaint end;
    if (std::strcmp(mode, "window") != 0) {
        auto* window = new QMainWindow;
        window->resize(454, 693);
        if (std::strcmp(mode, "label") == 0)
            new QLabel(QStringLiteral("Liczba ludzi na planszy"), window);
        window->installEventFilter(&end);
        window->show();
    } else {
        StartApplication(app);
        Form1->StringGrid1->viewport()->installEventFilter(&end);
    }
    return app.exec();
}
