/*
 * Reads and replaces whole files, builds the path of a file inside a folder and decodes UTF-8
 * strictly. The functions share no state and report failure by exception, so a caller never gets
 * partial bytes or a doubtful path back.
 */
#include "fileIo.h"
#include "mossfenError.h"
#include "utf8.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace fileIo {

QByteArray readAll(const QString& path) {
    const QFileInfo info(path);
    // Looks at the path before opening it, because opening a FIFO can block until a writer
    // appears. A missing path passes this check and fails in open(), which supplies the system's
    // reason.
    if (info.exists() && !info.isFile()) {
        throw FileError(path, QStringLiteral("read"),
                        info.isDir() ? QStringLiteral("Is a directory")
                                     : QStringLiteral("Not a regular file"));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(path, QStringLiteral("read"), file.errorString());
    // This asks the opened file itself, which may differ from what the path named a moment before.
    if (file.isSequential())
        throw FileError(path, QStringLiteral("read"), QStringLiteral("Not a regular file"));
    QByteArray bytes = file.readAll();
    // readAll() returns what it got even after an error, so only the error state tells a broken
    // read from a short file.
    if (file.error() != QFileDevice::NoError)
        throw FileError(path, QStringLiteral("read"), file.errorString());
    return bytes;
}

void writeAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Unbuffered: a buffered write only fills the buffer, and a flush that
    // writes short (a file-size limit) still lets commit() succeed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileError(path, QStringLiteral("write"), file.errorString());
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        // Taken before cancelWriting(), which sets an error text of its own.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError(path, QStringLiteral("write"),
                        reason.isEmpty() ? QStringLiteral("Short write") : reason);
    }
    // The bytes have gone to a temporary file so far; commit() renames it over `path`, and until
    // then a previous file is untouched.
    if (!file.commit())
        throw FileError(path, QStringLiteral("write"), file.errorString());
}

QString childPath(const QString& folder, const QString& fileName) {
    // A name such as "C:x" holds no slash, yet on Windows it points to drive C instead of into the
    // folder. "ab:x" is not matched, as its second character is no colon.
    const bool drivePath = fileName.size() >= 2 && fileName.at(1) == QLatin1Char(':') &&
                           fileName.at(0).unicode() < 0x80 && fileName.at(0).isLetter();
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
        fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName.contains(QChar(0)) || drivePath) {
        throw UnsafePathError(
            QStringLiteral("The name '%1' does not name a file directly inside '%2'")
                .arg(fileName, folder));
    }
    return QDir(folder).filePath(fileName);
}

QString decodeUtf8(const QByteArray& bytes, const QString& what) {
    const qint64 invalid = utf8::firstInvalidByte(bytes.constData(), bytes.size());
    if (invalid >= 0) {
        throw EncodingError(
            QStringLiteral("%1 is not valid UTF-8: byte 0x%2 at offset %3")
                .arg(what)
                .arg(static_cast<unsigned char>(bytes.at(static_cast<int>(invalid))), 2, 16,
                     QLatin1Char('0'))
                .arg(invalid));
    }
    // QString::fromUtf8 drops a leading byte-order mark; it is kept here.
    static const QByteArray bom("\xEF\xBB\xBF");
    // Counts all leading marks, not just one, so that the rest handed to fromUtf8 cannot start
    // with a mark it would drop. Two marks give start = 6 and a prefix of 6 / 3 = 2 characters
    // U+FEFF.
    int start = 0;
    while (bytes.mid(start, 3) == bom)
        start += 3;
    return QString(start / 3, QChar(0xFEFF)) +
           QString::fromUtf8(bytes.constData() + start, bytes.size() - start);
}

} // namespace fileIo
