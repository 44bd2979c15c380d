#include "import/PlanPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>
#include <QXmlStreamReader>

namespace flarvik::plan {

namespace {

enum class Kind { Png, Jpeg, Svg, Gzip, Other };

struct Sniffed {
    Kind kind = Kind::Other;
    const char* name = nullptr;  // of a format that is not read, when known
};

bool Starts(const QByteArray& b, const char* magic, int size, int at = 0)
{
    return b.size() >= at + size && std::memcmp(b.constData() + at, magic, static_cast<std::size_t>(size)) == 0;
}

// What the first bytes say the file is.
Sniffed Sniff(const QByteArray& b)
{
    if (Starts(b, "\x89PNG\r\n\x1a\n", 8))
        return {Kind::Png};
    if (Starts(b, "\xff\xd8\xff", 3))
        return {Kind::Jpeg};
    if (Starts(b, "\x1f\x8b", 2))
        return {Kind::Gzip};
    struct Known {
        const char* magic;
        int size, at;
        const char* name;
    };
    static const Known known[] = {
        {"BM", 2, 0, "a BMP picture"},
        {"GIF8", 4, 0, "a GIF picture"},
        {"II*\0", 4, 0, "a TIFF picture"},
        {"MM\0*", 4, 0, "a TIFF picture"},
        {"WEBP", 4, 8, "a WebP picture"},
        {"\0\0\1\0", 4, 0, "an ICO picture"},
        {"\0\0\2\0", 4, 0, "a CUR picture"},
        {"/* XPM */", 9, 0, "an XPM picture"},
        {"#define", 7, 0, "an XBM picture"},
        {"8BPS", 4, 0, "a Photoshop picture"},
        {"ftyp", 4, 4, "a HEIF, AVIF or video file"},
        {"\0\0\0\x0cjP  ", 8, 0, "a JPEG 2000 picture"},
        {"\xff\x4f\xff\x51", 4, 0, "a JPEG 2000 picture"},
        {"qoif", 4, 0, "a QOI picture"},
        {"DDS ", 4, 0, "a DDS picture"},
        {"%PDF", 4, 0, "a PDF document"},
    };
    for (const Known& k : known)
        if (Starts(b, k.magic, k.size, k.at))
            return {Kind::Other, k.name};
    if (b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '7' && (b[2] == '\n' || b[2] == ' ' || b[2] == '\r'))
        return {Kind::Other, "a PBM, PGM or PPM picture"};
    // SVG is text: XML after a byte order mark and blanks.
    int at = 0;
    if (Starts(b, "\xef\xbb\xbf", 3))
        at = 3;
    else if (Starts(b, "\xff\xfe", 2) || Starts(b, "\xfe\xff", 2))
        return {Kind::Svg};
    while (at < b.size() && (b[at] == ' ' || b[at] == '\t' || b[at] == '\r' || b[at] == '\n'))
        ++at;
    if (at < b.size() && b[at] == '<')
        return {Kind::Svg};
    return {};
}

// The messages of Qt's image readers while it lives; the rest go on to
// the handler before it. A decoder reports damage it got over this way.
class DecoderReports {
public:
    DecoderReports() : previous_(qInstallMessageHandler(Handle)) { current_ = this; }
    ~DecoderReports()
    {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    DecoderReports(const DecoderReports&) = delete;
    DecoderReports& operator=(const DecoderReports&) = delete;

    // The first report that tells of damage, if any.
    QString Damage() const
    {
        for (const QString& line : lines_) {
            // libjpeg warns only of broken data; libpng also of profiles it
            // dislikes, so a PNG counts as damaged by a checksum error.
            if (line.startsWith(QLatin1String("jpeg:")) || line.contains(QLatin1String("CRC")))
                return line.mid(line.indexOf(':') + 1).trimmed();
        }
        return {};
    }
    void Clear() { lines_.clear(); }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        const char* category = context.category != nullptr ? context.category : "";
        if (current_ != nullptr && type != QtFatalMsg && std::strncmp(category, "qt.gui.imageio", 14) == 0) {
            const bool jpeg = std::strcmp(category, "qt.gui.imageio.jpeg") == 0;
            current_->lines_.append((jpeg ? QStringLiteral("jpeg: ") : QStringLiteral("png: ")) + message);
            return;
        }
        if (current_ != nullptr && current_->previous_ != nullptr)
            current_->previous_(type, context, message);
    }

    static inline DecoderReports* current_ = nullptr;
    QtMessageHandler previous_;
    QStringList lines_;
};

// Reads a regular file whole, at most `limit` bytes: opened without waiting
// (a FIFO or a device is refused, never read) and checked after opening.
bool ReadRegularFile(const QString& path, std::int64_t limit, QByteArray& bytes, QString& error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat info {};
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!regular || info.st_size > limit) {
        close(fd);
        error = !regular ? QStringLiteral("cannot open %1: not a regular file").arg(path)
                         : QStringLiteral("cannot read %1: %2 MiB, more than the %3 MiB a plan may have")
                               .arg(path)
                               .arg((info.st_size + MiB - 1) / MiB)
                               .arg(limit / MiB);
        return false;
    }
    bytes.resize(static_cast<qsizetype>(info.st_size));
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, static_cast<std::size_t>(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    close(fd);
    bytes.resize(got);  // a file that shrank while read is taken as it is
    return true;
}

// A JPEG ends with its end marker after the last scan; one cut short does
// not, and its decoder fills the missing part with grey without a word.
bool JpegEnds(const QByteArray& b)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData());
    const qsizetype n = b.size();
    qsizetype at = 2;  // after the start marker
    while (at < n) {
        if (p[at] != 0xFF)
            return false;
        while (at < n && p[at] == 0xFF)
            ++at;
        if (at >= n)
            return false;
        const unsigned char marker = p[at++];
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (at + 2 > n)
            return false;
        const int length = p[at] << 8 | p[at + 1];
        if (length < 2)
            return false;
        at += length;
        if (marker != 0xDA)
            continue;
        // The scan's coded data runs to the next marker that is not a
        // stuffed byte or a restart.
        while (at + 1 < n && !(p[at] == 0xFF && p[at + 1] != 0x00 && !(p[at + 1] >= 0xD0 && p[at + 1] <= 0xD7)))
            ++at;
        if (at + 1 >= n)
            return false;
    }
    return false;
}

const char* BytesPerPixelName(int depth)
{
    return depth > 32 ? " of 64 bits" : "";
}

// Decodes a PNG or a JPEG held in memory within the limits; `budget` is
// what is left of MaxDecodedBytes and is reduced by what this one takes.
bool DecodeRaster(const QByteArray& bytes, Kind kind, const QString& what, QImage& out, QString& error,
                  std::int64_t& budget)
{
    const char* format = kind == Kind::Png ? "png" : "jpeg";
    const char* formatName = kind == Kind::Png ? "PNG" : "JPEG";
    QByteArray data = bytes;  // QBuffer wants a non-const array; shared, not copied
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        error = QStringLiteral("cannot read %1 as a %2 picture: its header is damaged or gives no size")
                    .arg(what, QLatin1String(formatName));
        return false;
    }
    const std::int64_t pixels = std::int64_t{size.width()} * size.height();
    // The decoder's own format when it tells it, else 32-bit colour.
    const QImage::Format decodedAs = reader.imageFormat();
    const int depth = decodedAs == QImage::Format_Invalid
                          ? 32
                          : std::max(8, static_cast<int>(QImage::toPixelFormat(decodedAs).bitsPerPixel()));
    const std::int64_t fits = std::min(MaxPicturePixels, budget * 8 / depth);
    if (pixels > fits) {
        const double shrink = std::sqrt(static_cast<double>(fits) / static_cast<double>(pixels));
        error = QStringLiteral("%1 is too large: %2 x %3 pixels%4, more than the %5 million%6 that can be read; "
                               "scale it to at most %7 x %8")
                    .arg(what)
                    .arg(size.width())
                    .arg(size.height())
                    .arg(QLatin1String(BytesPerPixelName(depth)))
                    .arg(fits / 1'000'000)
                    .arg(QLatin1String(fits < MaxPicturePixels ? " left" : ""))
                    .arg(std::max(1, static_cast<int>(size.width() * shrink)))
                    .arg(std::max(1, static_cast<int>(size.height() * shrink)));
        return false;
    }
    if (kind == Kind::Jpeg && !JpegEnds(bytes)) {
        error = QStringLiteral("%1 is a damaged JPEG picture: it is cut short").arg(what);
        return false;
    }
    QImage picture = reader.read();
    if (picture.isNull()) {
        error = QStringLiteral("cannot read %1 as a %2 picture: it is damaged or cut short (%3)")
                    .arg(what, QLatin1String(formatName), reader.errorString());
        return false;
    }
    budget -= pixels * depth / 8;
    out = picture;
    return true;
}

// The picture as grey levels on white, a band of rows at a time, so that
// only one more copy of a band is held beside the two pictures.
QImage GreyOnWhite(const QImage& picture)
{
    QImage grey(picture.size(), QImage::Format_Grayscale8);
    if (grey.isNull())
        return grey;
    constexpr int BandRows = 256;
    QImage band(picture.width(), std::min(BandRows, picture.height()), QImage::Format_RGB32);
    if (band.isNull())
        return QImage();
    for (int y0 = 0; y0 < picture.height(); y0 += BandRows) {
        const int rows = std::min(BandRows, picture.height() - y0);
        if (picture.hasAlphaChannel()) {
            band.fill(Qt::white);
            QPainter painter(&band);
            painter.drawImage(QPoint(0, 0), picture, QRect(0, y0, picture.width(), rows));
        } else {
            QPainter painter(&band);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QPoint(0, 0), picture, QRect(0, y0, picture.width(), rows));
        }
        for (int y = 0; y < rows; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(band.constScanLine(y));
            uchar* out = grey.scanLine(y0 + y);
            for (int x = 0; x < picture.width(); ++x)
                out[x] = static_cast<uchar>(qGray(line[x]));
        }
    }
    return grey;
}

// Unpacks a gzip stream, refusing it as soon as it would give more than
// `limit` bytes.
bool Gunzip(const QByteArray& in, std::int64_t limit, QByteArray& out, QString& reason)
{
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) {
        reason = QStringLiteral("cannot unpack it");
        return false;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = static_cast<uInt>(in.size());
    out.clear();
    char chunk[1 << 16];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            reason = QStringLiteral("it is damaged or cut short");
            break;
        }
        const auto produced = static_cast<qsizetype>(sizeof chunk - z.avail_out);
        if (out.size() + produced > limit) {
            reason = QStringLiteral("it unpacks to more than the %1 MiB of SVG text a plan may have").arg(limit / MiB);
            status = Z_DATA_ERROR;
            break;
        }
        out.append(chunk, produced);
        if (status == Z_OK && produced == 0 && z.avail_in == 0) {
            reason = QStringLiteral("it is damaged or cut short");
            status = Z_DATA_ERROR;
            break;
        }
    }
    inflateEnd(&z);
    return status == Z_STREAM_END;
}

QString LocalName(QStringView qualified)
{
    const qsizetype colon = qualified.lastIndexOf(u':');
    return qualified.mid(colon + 1).toString().toLower();
}

QString Shortened(const QString& text)
{
    return text.size() <= 80 ? text : text.left(77) + QStringLiteral("...");
}

// Reads the SVG text as Qt SVG will, before it does: every reference must
// stay inside the file (an `<image>` may hold a PNG or a JPEG as data,
// which is checked as one read alone would be), and no entity may come from
// elsewhere. Anything Qt SVG would load from a path or a URL is refused.
bool CheckSvg(const QByteArray& text, const QString& path, QString& error)
{
    QXmlStreamReader xml(text);
    xml.setNamespaceProcessing(false);
    bool root = true;
    std::int64_t budget = MaxDecodedBytes;
    const auto outside = [&](const QString& reference) {
        error = QStringLiteral("%1 refers to something outside itself (%2): an SVG plan must hold all it shows")
                    .arg(path, Shortened(reference));
        return false;
    };
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            for (const QXmlStreamEntityDeclaration& entity : xml.entityDeclarations())
                if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                    return outside(entity.systemId().isEmpty() ? entity.publicId().toString()
                                                               : entity.systemId().toString());
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString element = LocalName(xml.qualifiedName());
        if (root && element != QLatin1String("svg")) {
            error = QStringLiteral("%1 is not an SVG picture: it holds <%2>").arg(path, Shortened(element));
            return false;
        }
        root = false;
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
            if (LocalName(attribute.qualifiedName()) != QLatin1String("href"))
                continue;
            const QString value = attribute.value().toString();
            if (value.startsWith(u'#') || element == QLatin1String("a"))
                continue;  // a part of this file, or a link nothing follows
            if (element != QLatin1String("image"))
                return outside(value);
            // Held in the file: "data:image/png;base64," and the picture,
            // written so exactly, since Qt SVG reads anything else as a path.
            if (!value.startsWith(QLatin1String("data:")))
                return outside(value);
            const qsizetype comma = value.indexOf(u',');
            const QString mime = value.left(comma);
            const bool isPng = mime == QLatin1String("data:image/png;base64");
            const bool isJpeg =
                mime == QLatin1String("data:image/jpeg;base64") || mime == QLatin1String("data:image/jpg;base64");
            // Qt SVG takes what follows the last "base64,": the payload must
            // be base64 alone, so that this is what it takes.
            const QString payload = value.mid(comma + 1);
            const bool base64 = std::all_of(payload.begin(), payload.end(), [](QChar c) {
                return c.isLetterOrNumber() ? c.unicode() < 128 : QStringView(u"+/= \t\r\n").contains(c);
            });
            const QByteArray data = QByteArray::fromBase64(payload.toLatin1());
            const Sniffed sniffed = Sniff(data);
            if (!(isPng || isJpeg) || !base64 || sniffed.kind != (isPng ? Kind::Png : Kind::Jpeg)) {
                error = QStringLiteral("%1 holds a picture (%2) that is not a PNG or a JPEG written as base64")
                            .arg(path, Shortened(mime));
                return false;
            }
            QImage embedded;
            if (!DecodeRaster(data, sniffed.kind, path + QStringLiteral("'s embedded picture"), embedded, error,
                              budget))
                return false;
        }
    }
    if (xml.hasError()) {
        error = QStringLiteral("%1 is not an SVG picture that can be read: %2 at line %3")
                    .arg(path, Shortened(xml.errorString()))
                    .arg(xml.lineNumber());
        return false;
    }
    if (root) {
        error = QStringLiteral("%1 is not an SVG picture: it holds no element").arg(path);
        return false;
    }
    return true;
}

bool DrawSvg(const QByteArray& text, const QString& path, QImage& out, QString& error)
{
    if (!CheckSvg(text, path, error))
        return false;
    QSvgRenderer svg;
    if (!svg.load(text) || !svg.isValid()) {
        error = QStringLiteral("%1 is not an SVG picture that can be read").arg(path);
        return false;
    }
    QSizeF size = svg.viewBoxF().size();
    if (!(size.width() > 0 && size.height() > 0))
        size = svg.defaultSize();
    const double longer = std::max(size.width(), size.height());
    if (!(size.width() > 0 && size.height() > 0) || !std::isfinite(longer)) {
        error = QStringLiteral("%1 has no size").arg(path);
        return false;
    }
    if (longer < SvgMinimumSide)
        size *= SvgMinimumSide / longer;
    else if (longer > SvgMaximumSide)
        size *= SvgMaximumSide / longer;
    QImage drawn(size.toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        svg.render(&painter);
    }
    out = GreyOnWhite(drawn);
    return true;
}

}  // namespace

bool ReadPlanPicture(const QString& path, QImage& out, QString& error)
{
    QByteArray bytes;
    if (!ReadRegularFile(path, MaxPictureFileBytes, bytes, error))
        return false;
    // The limit of each decoder, also of those Qt SVG runs for the pictures
    // an SVG holds; ours are checked before, against the size.
    QImageReader::setAllocationLimit(static_cast<int>(MaxDecodedBytes / MiB) + 1);
    DecoderReports reports;
    const Sniffed sniffed = Sniff(bytes);
    QImage picture;
    switch (sniffed.kind) {
    case Kind::Png:
    case Kind::Jpeg: {
        std::int64_t budget = MaxDecodedBytes;
        QImage decoded;
        if (!DecodeRaster(bytes, sniffed.kind, path, decoded, error, budget))
            return false;
        if (const QString damage = reports.Damage(); !damage.isEmpty()) {
            error = QStringLiteral("%1 is a damaged %2 picture: %3")
                        .arg(path, QLatin1String(sniffed.kind == Kind::Png ? "PNG" : "JPEG"), Shortened(damage));
            return false;
        }
        picture = GreyOnWhite(decoded);
        break;
    }
    case Kind::Gzip: {
        QByteArray text;
        QString reason;
        if (!Gunzip(bytes, MaxSvgTextBytes, text, reason)) {
            error = QStringLiteral("cannot read %1 as a compressed SVG picture: %2").arg(path, reason);
            return false;
        }
        if (Sniff(text).kind != Kind::Svg) {
            error = QStringLiteral("%1 is compressed but holds no SVG picture").arg(path);
            return false;
        }
        bytes = text;
        [[fallthrough]];
    }
    case Kind::Svg:
        if (bytes.size() > MaxSvgTextBytes) {
            error = QStringLiteral("cannot read %1: more than the %2 MiB of SVG text a plan may have")
                        .arg(path)
                        .arg(MaxSvgTextBytes / MiB);
            return false;
        }
        if (!DrawSvg(bytes, path, picture, error))
            return false;
        if (const QString damage = reports.Damage(); !damage.isEmpty()) {
            error = QStringLiteral("%1 holds a damaged picture: %2").arg(path, Shortened(damage));
            return false;
        }
        break;
    case Kind::Other:
        error = sniffed.name != nullptr
                    ? QStringLiteral("%1 is %2: plans are read from PNG, JPEG and SVG (or SVGZ) pictures")
                          .arg(path, QLatin1String(sniffed.name))
                    : QStringLiteral("%1 is not a PNG, JPEG or SVG picture").arg(path);
        return false;
    }
    if (picture.isNull()) {
        error = QStringLiteral("cannot read %1: not enough memory for its pixels").arg(path);
        return false;
    }
    out = picture;
    return true;
}

}  // namespace flarvik::plan
