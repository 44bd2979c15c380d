#pragma once
// A floor-plan picture read with Qt's image readers (PNG, JPEG and the
// rest Qt knows) or drawn from an SVG with Qt SVG, always on white, so
// transparent parts count as paper.

#include <QImage>
#include <QString>

namespace flarvik::plan {

// The longer side an SVG is drawn at when its own size is smaller: thin
// lines keep at least a pixel.
inline constexpr int SvgMinimumSide = 1000;
// ... and the longest side it is drawn at when its own size is larger: far
// more pixels than 100 cells need, and a picture that memory allows.
inline constexpr int SvgMaximumSide = 4000;

// Reads the picture into `out` (32-bit, opaque). On failure returns false
// and sets `error` to one line saying why.
bool ReadPlanPicture(const QString& path, QImage& out, QString& error);

}  // namespace flarvik::plan
