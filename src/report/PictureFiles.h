#pragma once
// Writes one picture twice from the same drawing code: as an SVG file for
// the page and as a PNG file for embedding elsewhere.

#include <QSize>
#include <QString>

#include <functional>
#include <stdexcept>

class QPainter;

namespace flarvik::report {

// A picture or the page could not be written; the message names the file.
class ReportWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using PaintFunction = std::function<void(QPainter&)>;

// Writes `<stemPath>.svg` and `<stemPath>.png`, both `size` pixels, on white.
// `shownName` names the files in the message of a ReportWriteError.
void SavePicture(const QString& stemPath, const QString& shownName, QSize size, const QString& title,
                 const PaintFunction& paint);

}  // namespace flarvik::report
