#include "report/PictureFiles.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgGenerator>

namespace flarvik::report {

namespace {

[[noreturn]] void CannotWrite(const QString& name)
{
    throw ReportWriteError((name + ": cannot be written").toStdString());
}

}  // namespace

void SavePicture(const QString& stemPath, const QString& shownName, QSize size, const QString& title,
                 const PaintFunction& paint)
{
    QFile svgFile(stemPath + ".svg");
    if (!svgFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        CannotWrite(shownName + ".svg");
    }
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&svgFile);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(title);
        // The same pixels per point as the PNG, so texts come out the same size in both.
        svg.setResolution(QImage(1, 1, QImage::Format_RGB32).logicalDpiX());
        QPainter painter(&svg);
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        paint(painter);
    }
    svgFile.close();
    if (svgFile.error() != QFileDevice::NoError) {
        CannotWrite(shownName + ".svg");
    }

    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);

    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter);
    }
    // A fast compression level: the pictures are small and flat, and a report
    // of a large sweep writes hundreds of them.
    QImageWriter writer(stemPath + ".png", "png");
    writer.setQuality(80);  // zlib level 1
    if (!writer.write(image)) {
        CannotWrite(shownName + ".png");
    }
}

}  // namespace flarvik::report
