/*
 * Draws the cells onto a grey ground that shows through as grid lines, and writes the result as
 * SVG or PNG. Both formats share Paint and PictureSize, and the target path changes only when
 * commit succeeds.
 */
#include "ui/editor/BoardPictureFile.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include "ui/CellColor.h"
#include "ui/Colors.h"

namespace flarvik::editor {

namespace {

constexpr int Pitch = PictureCellSize + 1;

QSize PictureSize(const Settings& s)
{
    // The outermost ring of the grid is left out, and the extra pixel closes the last line:
    // SpanCols 22 gives 20 * 13 + 1 = 261 pixels.
    return {(s.SpanCols - 2) * Pitch + 1, (s.SpanRows - 2) * Pitch + 1};
}

void Paint(QPainter& painter, const CellGrid& cells, const Settings& s)
{
    painter.fillRect(QRect(QPoint(0, 0), PictureSize(s)), QColor(0xC0, 0xC0, 0xC0));
    for (int c = 0; c < s.SpanCols - 2; ++c)
        for (int r = 0; r < s.SpanRows - 2; ++r)
            painter.fillRect(1 + c * Pitch, 1 + r * Pitch, PictureCellSize, PictureCellSize,
                             ResolveColor(CellColor(cells[c + 1][r + 1], s)));
}

}  // namespace

QString SaveBoardPicture(const QString& path, const CellGrid& cells, const Settings& settings)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Nie można utworzyć pliku %1: %2").arg(path, file.errorString());
    const QSize size = PictureSize(settings);
    bool painted = false;
    if (QFileInfo(path).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QStringLiteral("Flarvik"));
        QPainter painter;
        if (painter.begin(&svg)) {
            Paint(painter, cells, settings);
            // The generator writes its document out when painting ends, so this must come before
            // commit.
            painted = painter.end();
        }
    } else {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        Paint(painter, cells, settings);
        painter.end();
        painted = image.save(&file, "PNG");
    }
    // Returning before commit makes QSaveFile drop its temporary file.
    if (!painted || !file.commit())
        return QStringLiteral("Nie można zapisać pliku %1: %2").arg(path, file.errorString());
    return {};
}

}  // namespace flarvik::editor
