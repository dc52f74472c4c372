// The image work of the project's scripts, done with Qt so that they need
// nothing beyond the editor's own build dependencies:
//
//   imageTool icons IMAGE_DIR THEME_DIR   draws the row button icons and the
//       application icon into IMAGE_DIR (add.png, delete.png, Quillard.ico)
//       and the theme icons THEME_DIR/<size>.png
//   imageTool grab WINDOW_ID OUTPUT.png   photographs an X window
#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <cstdio>

namespace {

QImage canvas(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A green plus and a red cross on transparent ground, drawn on a 64 px grid
// so that they stay sharp on screens scaled up to 2.
QImage addIcon() {
    QImage image = canvas(64);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2e, 0x8b, 0x57));
    painter.drawRoundedRect(QRectF(26, 8, 12, 48), 4, 4);
    painter.drawRoundedRect(QRectF(8, 26, 48, 12), 4, 4);
    return image;
}

QImage deleteIcon() {
    QImage image = canvas(64);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 10, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(15, 15), QPointF(49, 49));
    painter.drawLine(QPointF(49, 15), QPointF(15, 49));
    return image;
}

// A moss-green disc with a stylised road and a key, on a 256 px grid.
QImage applicationIcon() {
    const QColor moss(0x4a, 0x7c, 0x3a);
    const QColor sand(0xf0, 0xe6, 0xc8);
    QImage image = canvas(256);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(moss);
    painter.drawEllipse(QPointF(128, 128), 120, 120);
    painter.setBrush(sand);
    painter.drawPolygon(QPolygonF({{96, 236}, {120, 60}, {136, 60}, {160, 236}}));
    painter.setBrush(moss);
    for (int top : {80, 130, 180})
        painter.drawRect(QRectF(124, top, 9, 25));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(sand, 10));
    painter.drawEllipse(QPointF(188, 84), 26, 26);
    return image;
}

QImage scaled(const QImage& image, int size) {
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 9);
    return bytes;
}

// One frame of an ICO file in its classic form: a 32-bit bitmap, bottom row
// first, followed by the transparency mask.
QByteArray bitmapFrame(const QImage& frame) {
    const QImage image = frame.convertToFormat(QImage::Format_ARGB32);
    const int size = image.width();
    const int maskRow = ((size + 31) / 32) * 4;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(40) << qint32(size) << qint32(size * 2) << quint16(1) << quint16(32)
        << quint32(0) << quint32(size * size * 4 + maskRow * size) << qint32(0) << qint32(0)
        << quint32(0) << quint32(0);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            out << quint8(qBlue(pixel)) << quint8(qGreen(pixel)) << quint8(qRed(pixel))
                << quint8(qAlpha(pixel));
        }
    for (int y = size - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        for (int x = 0; x < size; ++x)
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out.writeRawData(row.constData(), row.size());
    }
    return bytes;
}

// An ICO file with one frame per size, largest first; the 256 px frame is
// stored as PNG, as is usual for that size.
QByteArray icoFile(const QImage& image, const QList<int>& sizes) {
    QList<QByteArray> frames;
    for (int size : sizes)
        frames << (size >= 256 ? pngBytes(scaled(image, size)) : bitmapFrame(scaled(image, size)));
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(sizes.size());
    quint32 offset = 6 + 16 * sizes.size();
    for (int i = 0; i < sizes.size(); ++i) {
        const quint8 side = sizes[i] >= 256 ? 0 : quint8(sizes[i]);
        out << side << side << quint8(0) << quint8(0) << quint16(1) << quint16(32)
            << quint32(frames[i].size()) << offset;
        offset += frames[i].size();
    }
    for (const QByteArray& frame : frames)
        out.writeRawData(frame.constData(), frame.size());
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        return true;
    QTextStream(stderr) << "imageTool: cannot write " << path << ": " << file.errorString() << "\n";
    return false;
}

int drawIcons(const QString& imageDir, const QString& themeDir) {
    const QImage icon = applicationIcon();
    bool written =
        writeFile(imageDir + "/add.png", pngBytes(addIcon())) &&
        writeFile(imageDir + "/delete.png", pngBytes(deleteIcon())) &&
        writeFile(imageDir + "/Quillard.ico", icoFile(icon, {256, 128, 64, 48, 32, 24, 16}));
    for (int size : {16, 32, 48, 64, 128, 256})
        written = written && writeFile(QStringLiteral("%1/%2.png").arg(themeDir).arg(size),
                                       pngBytes(scaled(icon, size)));
    return written ? 0 : 1;
}

int grab(const QString& windowId, const QString& output) {
    bool valid = false;
    const WId window = windowId.toULongLong(&valid, 0);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!valid || !screen) {
        QTextStream(stderr) << "imageTool: no window " << windowId << "\n";
        return 1;
    }
    const QImage image = screen->grabWindow(window).toImage();
    return !image.isNull() && writeFile(output, pngBytes(image)) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("icons"))
        return drawIcons(arguments[2], arguments[3]);
    if (arguments.size() == 4 && arguments[1] == QLatin1String("grab"))
        return grab(arguments[2], arguments[3]);
    QTextStream(stderr) << "usage: imageTool icons IMAGE_DIR THEME_DIR | grab WINDOW_ID OUT.png\n";
    return 2;
}
