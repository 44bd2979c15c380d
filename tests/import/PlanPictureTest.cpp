// Plan pictures read: SVGs drawn at a size with pixels to spare and memory
// to hold them, transparent parts as paper, and files that are no picture
// (hostile ones: HostilePictureTest.cpp).
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "import/PlanPicture.h"

using namespace flarvik::plan;

namespace {

QString Write(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    // The destructor of QFile closes the file on return, so the bytes are written out before a
    // caller uses the path. WriteOnly truncates, which lets the SVG cases reuse one file name.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray Svg(int w, int h)
{
    // There is no width or height attribute, so the viewBox alone gives the size. The black
    // rectangle takes the left w / 2 units, 25 of 50, and the right half stays undrawn.
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 %1 %2'>"
                          "<rect x='0' y='0' width='%3' height='%2' fill='black'/></svg>")
        .arg(w)
        .arg(h)
        .arg(w / 2)
        .toUtf8();
}

TEST(PlanPicture, SvgsAreDrawnBetweenTheirLimits)
{
    QTemporaryDir dir;
    struct Case {
        int w, h;
        QSize drawn;
    };
    // Too small a drawing is scaled up, one within the limits keeps its size and too large a one
    // is scaled down, with the proportions kept: 100000 x 50000 becomes SvgMaximumSide by half of
    // that.
    for (const Case k : {Case{50, 25, {SvgMinimumSide, SvgMinimumSide / 2}}, Case{1200, 800, {1200, 800}},
                         Case{100000, 50000, {SvgMaximumSide, SvgMaximumSide / 2}}}) {
        QImage picture;
        QString error;
        ASSERT_TRUE(ReadPlanPicture(Write(dir, "plan.svg", Svg(k.w, k.h)), picture, error)) << error.toStdString();
        EXPECT_EQ(picture.size(), k.drawn) << k.w;
        EXPECT_EQ(picture.pixelColor(1, 1), QColor(Qt::black));
        EXPECT_EQ(picture.pixelColor(picture.width() - 2, 1), QColor(Qt::white)) << "on white paper";
    }
}

TEST(PlanPicture, TransparentPartsArePaper)
{
    QTemporaryDir dir;
    QImage clear(4, 4, QImage::Format_ARGB32);
    // Qt::transparent is black with alpha 0, so a reader that just dropped the alpha would give
    // black at (3, 3), not white.
    clear.fill(Qt::transparent);
    clear.setPixelColor(0, 0, Qt::black);
    const QString path = dir.filePath("clear.png");
    ASSERT_TRUE(clear.save(path));
    QImage picture;
    QString error;
    ASSERT_TRUE(ReadPlanPicture(path, picture, error));
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(picture.pixelColor(3, 3), QColor(Qt::white));
}

TEST(PlanPicture, RefusesWhatIsNoPicture)
{
    QTemporaryDir dir;
    // The first two files open but do not parse; missing.jpg is not written, so it cannot be
    // opened.
    const std::pair<QString, const char*> cases[] = {
        {Write(dir, "text.png", "not a picture"), "is not a PNG, JPEG or SVG picture"},
        {Write(dir, "broken.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect"), "is not an SVG picture"},
        {dir.filePath("missing.jpg"), "cannot open "},
        {dir.path(), "cannot open "},  // a folder
    };
    for (const auto& [path, start] : cases) {
        QImage picture;
        QString error;
        EXPECT_FALSE(ReadPlanPicture(path, picture, error)) << path.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(start))) << error.toStdString();
        EXPECT_FALSE(error.contains('\n'));
    }
}

}  // namespace
