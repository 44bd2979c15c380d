#pragma once
// A floor-plan picture read from a PNG, a JPEG or an SVG (also compressed,
// SVGZ), told apart by their first bytes, never by the name: other formats
// Qt could read (TIFF, ICO, PPM, XPM, WebP, BMP, GIF...) are refused, and
// so is a picture that refers to anything outside itself. What is read is
// bounded: the file, the SVG text it unpacks to, the pixels a decoder
// holds. A picture whose decoder reports damage (a JPEG cut short or with
// corrupt data, a PNG with a checksum error) is refused too.
//
// The picture comes back as grey levels on white paper, so transparent
// parts count as paper.

#include <cstdint>

#include <QImage>
#include <QString>

namespace flarvik::plan {

// The longer side an SVG is drawn at when its own size is smaller: thin
// lines keep at least a pixel.
inline constexpr int SvgMinimumSide = 1000;
// ... and the longest side it is drawn at when its own size is larger: far
// more pixels than 100 cells need, and a picture that memory allows.
inline constexpr int SvgMaximumSide = 4000;

inline constexpr std::int64_t MiB = 1024 * 1024;
// The largest file read.
inline constexpr std::int64_t MaxPictureFileBytes = 256 * MiB;
// The most SVG text read, also unpacked from an SVGZ.
inline constexpr std::int64_t MaxSvgTextBytes = 64 * MiB;
// The most pixels a picture may have (an A0 plan at 300 dpi has 139
// million), and the most memory its decoder may take for them, for one
// picture or for all the pictures an SVG holds.
inline constexpr std::int64_t MaxPicturePixels = 150'000'000;
inline constexpr std::int64_t MaxDecodedBytes = 640 * MiB;

// Reads the picture into `out` (Format_Grayscale8). On failure returns
// false and sets `error` to one line saying why, beginning with the path.
bool ReadPlanPicture(const QString& path, QImage& out, QString& error);

}  // namespace flarvik::plan
