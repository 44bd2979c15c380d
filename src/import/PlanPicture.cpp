/*
 * Loads a plan from disk as an opaque RGB32 image. The file's suffix decides the path: SVG files
 * are drawn at a chosen size, anything else goes through QImageReader and is then laid on white.
 */
#include "import/PlanPicture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace flarvik::plan {

namespace {

// Drawing over a white ground blends half-transparent pixels with white, which a plain format
// conversion would not do.
QImage OnWhite(const QImage& picture)
{
    QImage out(picture.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, picture);
    return out;
}

bool ReadSvg(const QString& path, QImage& out, QString& error)
{
    QSvgRenderer svg;
    if (!svg.load(path) || !svg.isValid()) {
        error = QStringLiteral("%1 is not an SVG picture that can be read").arg(path);
        return false;
    }
    // The view box gives the proportions; the default size stands in when it is empty.
    QSizeF size = svg.viewBoxF().size();
    if (size.isEmpty())
        size = svg.defaultSize();
    if (size.isEmpty()) {
        error = QStringLiteral("%1 has no size").arg(path);
        return false;
    }
    // One factor scales both sides, so the shape is kept: 200 x 100 becomes 1000 x 500, and 8000 x
    // 6000 becomes 4000 x 3000.
    const double longer = std::max(size.width(), size.height());
    if (longer < SvgMinimumSide)
        size *= SvgMinimumSide / longer;
    else if (longer > SvgMaximumSide)
        size *= SvgMaximumSide / longer;
    // The shorter side of a very long drawing can round to 0, which would make a null image, so
    // each side gets at least one pixel.
    out = QImage(size.toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    svg.render(&painter);
    return true;
}

}  // namespace

bool ReadPlanPicture(const QString& path, QImage& out, QString& error)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        error = QStringLiteral("cannot open %1").arg(path);
        return false;
    }
    if (info.suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0 ||
        info.suffix().compare(QStringLiteral("svgz"), Qt::CaseInsensitive) == 0)
        return ReadSvg(path, out, error);
    QImageReader reader(path);
    QImage picture = reader.read();
    if (picture.isNull()) {
        error = QStringLiteral("cannot read %1 as a picture: %2").arg(path, reader.errorString());
        return false;
    }
    out = OnWhite(picture);
    return true;
}

}  // namespace flarvik::plan
