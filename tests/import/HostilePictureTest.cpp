// Hostile plan pictures: formats the import does not read, SVGs that refer
// outside themselves (to themselves, to each other, to a FIFO, to a file
// elsewhere), compressed SVGs that unpack to too much, damaged pictures,
// and pictures too large to hold. Each is refused with one line naming the
// file, or read as a plan is.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include "import/PlanPicture.h"

using namespace flarvik::plan;

namespace {

// Builds picture files byte by byte in a temporary folder and checks how ReadPlanPicture takes
// them. Outline draws the plan; Encoded, Svg and Gzip turn content into bytes, and Write stores
// them and gives back the full path. Read then imports that path and checks the form of the error,
// and Refusal narrows the result to the error text. Accepted pictures are checked by probing
// pixels where a wall or a shape must be black.
QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A room's outline: what every picture below shows when it is read.
QImage Outline(int w = 200, int h = 120)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    // The pen is centred on the rectangle's edge, so the left wall spans about x = 8 to 11. The
    // tests probe x = 10, well inside it.
    p.setPen(QPen(Qt::black, 4));
    p.drawRect(10, 10, w - 20, h - 20);
    return picture;
}

QByteArray Encoded(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // EXPECT and not ASSERT, because googletest's fatal assertions need a function that returns
    // void.
    EXPECT_TRUE(writer.write(picture)) << format;
    return bytes;
}

QByteArray Gzip(const QByteArray& text)
{
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own;
    // 15 is the largest window.
    EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the worst-case size for this stream's settings, so the single deflate
    // call below can finish without running out of room. It must come after deflateInit2, whose
    // settings it uses.
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(text.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer from the bound to the bytes really written, so no zeros trail the gzip
    // stream.
    out.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return out;
}

// The same room as Outline() at its default size, in viewBox units. The svg element is left open
// for Svg to close, and the xlink prefix is declared here because the fragments put inside use
// xlink:href.
const char* const SvgStart = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                             "viewBox='0 0 200 120'><rect x='10' y='10' width='180' height='100' fill='none' "
                             "stroke='black' stroke-width='4'/>";

// The fragment goes in as raw markup, unescaped, and is drawn after the room's walls.
QByteArray Svg(const QString& inside)
{
    return QByteArray(SvgStart) + inside.toUtf8() + "</svg>";
}

// What one call of ReadPlanPicture gave. The picture is for use only when `read` is true.
struct Outcome {
    bool read = false;
    QString error;
    QImage picture;
};

Outcome Read(const QString& path)
{
    Outcome o;
    o.read = ReadPlanPicture(path, o.picture, o.error);
    // Checked on success too, so a message left behind by an accepted picture must also fit on one
    // line.
    EXPECT_FALSE(o.error.contains('\n')) << o.error.toStdString();
    if (!o.read) {
        EXPECT_TRUE(o.error.contains(path)) << "the line names the file: " << o.error.toStdString();
    }
    return o;
}

// The error of a refused picture; empty when it was read.
std::string Refusal(const QString& path)
{
    const Outcome o = Read(path);
    // An accepted picture gives an empty string, in which no expected phrase is found, so wrongly
    // reading a file fails the caller's check.
    return o.read ? std::string() : o.error.toStdString();
}

TEST(HostilePicture, OnlyPngJpegAndSvgAreRead)
{
    QTemporaryDir dir;
    // A 1 x 1 GIF, which Qt's GIF reader takes.
    const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00"
                         "\x00\x02\x02\x44\x01\x00;",
                         35);
    // The TIFF, WebP and PDF entries are only the first bytes of such files, so they must be
    // recognised without being decoded. Those holding zero bytes are given an explicit length,
    // since a QByteArray made from a plain C string ends at the first zero.
    const std::pair<QString, const char*> refused[] = {
        {Write(dir, "plan.bmp", Encoded(Outline(), "bmp")), "is a BMP picture"},
        {Write(dir, "plan.ppm", Encoded(Outline(), "ppm")), "is a PBM, PGM or PPM picture"},
        {Write(dir, "plan.xpm", Encoded(Outline(), "xpm")), "is an XPM picture"},
        {Write(dir, "plan.ico", Encoded(Outline(64, 64), "ico")), "is an ICO picture"},
        {Write(dir, "plan.gif", gif), "is a GIF picture"},
        {Write(dir, "plan.tif", QByteArray("II*\0\x08\0\0\0", 8)), "is a TIFF picture"},
        {Write(dir, "plan.webp", QByteArray("RIFF\x1a\0\0\0WEBPVP8 ", 16)), "is a WebP picture"},
        {Write(dir, "plan.pdf", "%PDF-1.4\n"), "is a PDF document"},
        // The name does not decide: a BMP named .png is still a BMP.
        {Write(dir, "bmp.png", Encoded(Outline(), "bmp")), "is a BMP picture"},
        {Write(dir, "text.png", "not a picture"), "is not a PNG, JPEG or SVG picture"},
    };
    for (const auto& [path, why] : refused) {
        const std::string error = Refusal(path);
        EXPECT_NE(error.find(why), std::string::npos) << error;
        // The message for an unrecognised file already names the formats that are read, so the
        // longer hint is expected only where another format was recognised.
        if (std::string(why) != "is not a PNG, JPEG or SVG picture") {
            EXPECT_NE(error.find("plans are read from PNG, JPEG and SVG (or SVGZ) pictures"), std::string::npos);
        }
    }
    // ... and a PNG named .svg is a PNG.
    const Outcome png = Read(Write(dir, "png.svg", Encoded(Outline(), "png")));
    ASSERT_TRUE(png.read) << png.error.toStdString();
    // The PNG was encoded from 32-bit colour, yet the import hands over 8-bit grey at the same
    // size.
    EXPECT_EQ(png.picture.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(png.picture.size(), QSize(200, 120));
    EXPECT_EQ(png.picture.pixelColor(10, 60), QColor(Qt::black));
}

TEST(HostilePicture, AnSvgReadsNothingOutsideItself)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.png");
    // Nothing ever writes to this FIFO, so an ordinary open for reading would block: following the
    // reference would hang the test, not just fail it.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString elsewhere = Write(dir, "elsewhere.png", Encoded(Outline(), "png"));
    // Half of a loop: b.svg refers to a.svg, which the table below writes with a reference back to
    // b.svg.
    Write(dir, "b.svg", Svg("<image width='50' height='50' xlink:href='a.svg'/>"));
    const QString base64Png = QString::fromLatin1(Encoded(Outline(), "png").toBase64());
    const QString base64Svg = QString::fromLatin1(Svg({}).toBase64());
    // Besides paths and URLs, the table covers data URIs: an SVG nested in an SVG, PNG bytes
    // declared as JPEG, a scheme in capitals and a GIF. prefixed.svg binds its own prefix to the
    // SVG namespace, so matching the bare tag name `image` would miss it.
    const std::pair<const char*, QString> refused[] = {
        {"self.svg", "<image width='50' height='50' xlink:href='self.svg'/>"},
        {"a.svg", "<image width='50' height='50' xlink:href='b.svg'/>"},
        {"fifo.svg", "<image width='50' height='50' xlink:href='" + fifo + "'/>"},
        {"stdin.svg", "<image width='50' height='50' xlink:href='/dev/stdin'/>"},
        {"png.svg", "<image width='50' height='50' href='" + elsewhere + "'/>"},
        {"url.svg", "<image width='50' height='50' xlink:href='http://127.0.0.1:9/plan.png'/>"},
        {"file.svg", "<image width='50' height='50' xlink:href='file://" + elsewhere + "'/>"},
        {"use.svg", "<use xlink:href='b.svg#part'/>"},
        {"prefixed.svg", "<s:image xmlns:s='http://www.w3.org/2000/svg' width='50' height='50' xlink:href='b.svg'/>"},
        {"nested.svg", "<image width='50' height='50' xlink:href='data:image/svg+xml;base64," + base64Svg + "'/>"},
        {"liar.svg", "<image width='50' height='50' xlink:href='data:image/jpeg;base64," + base64Png + "'/>"},
        // Qt SVG would take a path for this one.
        {"capitals.svg", "<image width='50' height='50' xlink:href='DATA:image/png;base64," + base64Png + "'/>"},
        {"gif.svg", "<image width='50' height='50' xlink:href='data:image/gif;base64,R0lGODlhAQABAAAAACw='/>"},
    };
    for (const auto& [name, inside] : refused) {
        const std::string error = Refusal(Write(dir, QString::fromLatin1(name), Svg(inside)));
        // Either sentence will do, because a reference that leads out and an embedded picture of
        // the wrong kind are refused in different words.
        EXPECT_TRUE(error.find("refers to something outside itself") != std::string::npos ||
                    error.find("that is not a PNG or a JPEG written as base64") != std::string::npos)
            << name << ": " << error;
    }
    // An entity that would come from another file.
    const QByteArray entity = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY plan SYSTEM '" +
                              QFile::encodeName(elsewhere) + "'>]>" + Svg("<text>&plan;</text>");
    EXPECT_NE(Refusal(Write(dir, "entity.svg", entity)).find("refers to something outside itself"), std::string::npos);

    // A picture held in the SVG itself is drawn, and local references stay.
    const Outcome embedded = Read(Write(
        dir, "embedded.svg",
        Svg("<defs><g id='column'><rect width='20' height='20'/></g></defs><use xlink:href='#column' x='40' y='40'/>"
            "<image x='100' y='0' width='100' height='60' xlink:href='data:image/png;base64," +
            base64Png + "'/>")));
    ASSERT_TRUE(embedded.read) << embedded.error.toStdString();
    const QSize size = embedded.picture.size();  // drawn at 1000 pixels wide
    // Viewbox units are scaled to pixels. The column is 20 units wide, placed at 40, 40, so its
    // centre is 50, 50: pixel 250, 250 in a picture of 1000 x 600.
    EXPECT_EQ(embedded.picture.pixelColor(size.width() * 50 / 200, size.height() * 50 / 120), QColor(Qt::black))
        << "the column";
    // The embedded 200 x 120 outline is drawn at half size from x = 100, which puts its left wall,
    // at 10 in its own pixels, at 100 + 5 = 105. The outer room has no wall there, so black can
    // only come from the embedded picture.
    EXPECT_EQ(embedded.picture.pixelColor(size.width() * 105 / 200, size.height() * 30 / 120), QColor(Qt::black))
        << "the embedded outline";
}

TEST(HostilePicture, AnSvgWithTextIsRead)
{
    QTemporaryDir dir;
    const Outcome labelled = Read(Write(dir, "labelled.svg", Svg("<text x='40' y='60' font-size='20'>Kuchnia</text>")));
    ASSERT_TRUE(labelled.read) << labelled.error.toStdString();
    // Counts the dark pixels along one row, at y = 55 in viewBox units. The text's baseline is at
    // y = 60, so the row crosses the letters.
    int dark = 0;
    for (int x = 0; x < labelled.picture.width(); ++x)
        dark += qGray(labelled.picture.pixel(x, labelled.picture.height() * 55 / 120)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 2 + 4) << "the label is drawn beside the two walls";
}

TEST(HostilePicture, ACompressedSvgUnpacksToABoundedText)
{
    QTemporaryDir dir;
    const Outcome small = Read(Write(dir, "small.svgz", Gzip(Svg({}))));
    ASSERT_TRUE(small.read) << small.error.toStdString();

    // 100 MiB of blanks in an SVG, packed into a little more than 100 kB.
    QByteArray blanks = Svg(QString());
    // The blanks go before the closing tag, so the text stays well-formed and only its size can be
    // the reason to refuse it.
    blanks.insert(blanks.indexOf("</svg>"), QByteArray(100 * MiB, ' '));
    const QByteArray bomb = Gzip(blanks);
    blanks.clear();
    QElapsedTimer timer;
    // Started after the packing, so the time covers writing the small file and refusing it, not
    // compressing 100 MiB.
    timer.start();
    const std::string error = Refusal(Write(dir, "bomb.svgz", bomb));
    EXPECT_NE(error.find("unpacks to more than the 64 MiB of SVG text a plan may have"), std::string::npos) << error;
    EXPECT_LT(timer.elapsed(), 20'000) << "refused once 64 MiB are unpacked";

    // Only one layer is unpacked: what comes out is gzip data again, not SVG text.
    EXPECT_NE(Refusal(Write(dir, "twice.svgz", Gzip(Gzip(Svg({}))))).find("holds no SVG picture"), std::string::npos);
    const QByteArray packed = Gzip(Svg({}));
    EXPECT_NE(Refusal(Write(dir, "cut.svgz", packed.left(packed.size() / 2))).find("damaged or cut short"),
              std::string::npos);
    // An SVG text over the bound is refused without being parsed.
    EXPECT_NE(Refusal(Write(dir, "long.svg", QByteArray(SvgStart) + QByteArray(MaxSvgTextBytes, ' '))).find("64 MiB"),
              std::string::npos);
}

TEST(HostilePicture, DamagedPicturesAreRefused)
{
    QTemporaryDir dir;
    const QByteArray jpeg = Encoded(Outline(400, 300), "jpeg");
    // The undamaged file must be read, or the refusals below would prove nothing about the damage.
    ASSERT_TRUE(Read(Write(dir, "whole.jpg", jpeg)).read);
    QByteArray corrupt = jpeg;
    // Overwrites 200 bytes in the middle and keeps the length and the end marker, so the file is
    // corrupt without being cut short.
    corrupt.replace(corrupt.size() / 2, 200, QByteArray(200, '\0'));
    const QByteArray png = Encoded(Outline(400, 300), "png");
    // A text chunk whose checksum is wrong, before the picture's data.
    QByteArray badChunk = png;
    // Fifteen bytes: a length of 3, the type tEXt, three bytes of data and a checksum of zero.
    // libpng only warns about a bad checksum in such an optional chunk, so the case shows that a
    // warning is enough to refuse a picture.
    const QByteArray chunk("\0\0\0\x03tEXta\0b\0\0\0\0", 15);
    // 33 is the 8-byte signature plus the 25-byte header chunk: 4 for the length, 4 for the type,
    // 13 of data and 4 for the checksum.
    badChunk.insert(33, chunk);  // after the signature and the header chunk
    // nearly.jpg lacks only the two bytes of the end-of-image marker, the smallest cut that still
    // counts as cut short.
    const std::pair<QString, const char*> refused[] = {
        {Write(dir, "half.jpg", jpeg.left(jpeg.size() / 2)), "is a damaged JPEG picture: it is cut short"},
        {Write(dir, "nearly.jpg", jpeg.left(jpeg.size() - 2)), "is a damaged JPEG picture: it is cut short"},
        {Write(dir, "corrupt.jpg", corrupt), "is a damaged JPEG picture: Corrupt JPEG data"},
        {Write(dir, "half.png", png.left(png.size() / 2)), "damaged or cut short"},
        {Write(dir, "chunk.png", badChunk), "is a damaged PNG picture: libpng warning: tEXt: CRC error"},
    };
    for (const auto& [path, why] : refused) {
        const std::string error = Refusal(path);
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
}

TEST(HostilePicture, LargePicturesAreReadOrRefusedWithWhatFits)
{
    QTemporaryDir dir;
    // 6000 x 6000 is 137 MiB as 32-bit colour, more than Qt reads by default.
    const Outcome large = Read(Write(dir, "large.png", Encoded(Outline(6000, 6000), "png")));
    ASSERT_TRUE(large.read) << large.error.toStdString();
    EXPECT_EQ(large.picture.size(), QSize(6000, 6000));
    EXPECT_EQ(large.picture.pixelColor(10, 3000), QColor(Qt::black));

    // A header of 20000 x 20000 colour pixels: refused before any is decoded.
    QByteArray header = Encoded(Outline(8, 8), "png");
    // PNG stores its numbers with the most significant byte first; shifting gives that order on
    // any machine.
    const auto be32 = [](quint32 v) {
        const char bytes[] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                              static_cast<char>(v)};
        return QByteArray(bytes, 4);
    };
    // Width and height are the first eight bytes of the header's data, at 8 + 4 + 4 = 16, after
    // the signature, the length and the type.
    header.replace(16, 8, be32(20000) + be32(20000));
    // The header's checksum, at 16 + 13 = 29, covers the type and the data, 17 bytes from offset
    // 12. It must be computed after the new size is in place, or the file would be damaged rather
    // than too large.
    header.replace(29, 4,
                   be32(static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(header.constData() + 12), 17))));
    const std::string error = Refusal(Write(dir, "huge.png", header));
    // 20000 x 20000 is 400 million pixels. The advised side is the largest square that fits: 12247
    // squared is 149,989,009, while 12248 squared is over 150 million.
    EXPECT_NE(error.find("is too large: 20000 x 20000 pixels, more than the 150 million that can be read; scale it "
                         "to at most 12247 x 12247"),
              std::string::npos)
        << error;
}

}  // namespace
