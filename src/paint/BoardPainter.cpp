/*
 * Enlarges the image a board is painted into; neither side ever shrinks, and the old pixels are
 * not kept.
 */
#include "paint/BoardPainter.h"

namespace flarvik::paint {

void ReserveImage(QImage& image, int width, int height)
{
    if (image.format() == QImage::Format_RGB32 && image.width() >= width && image.height() >= height)
        return;
    image = QImage(std::max(width, image.width()), std::max(height, image.height()), QImage::Format_RGB32);
}

}  // namespace flarvik::paint
