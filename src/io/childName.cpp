/*
 * Decides whether a name may be joined to a folder as a file directly inside it, and throws
 * UnsafePathError with the reason if not. Checking one name, checking a batch and building a path
 * all rest on the same internal test, so they agree on what is refused. The rules about leaving
 * the folder hold on every platform, while those about what Windows can store join that test only
 * in Windows builds. The checks look at the text of the name alone and do not touch the disk.
 */
#include "io/childName.h"

#include "base/mossfenError.h"
#include "io/nativeFile.h"

#include <QDir>
#include <QStringList>
#include <optional>
#include <utility>

namespace childName {

namespace {

// An extension does not free a reserved name: "nul .txt" is cut to "nul " and compared as "NUL".
bool isDeviceName(const QString& fileName) {
    // The name before its first dot, as Windows compares it: without case
    // and without the spaces before the dot.
    const QString stem = fileName.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList plain = {QStringLiteral("CON"), QStringLiteral("PRN"),
                                      QStringLiteral("AUX"), QStringLiteral("NUL")};
    if (plain.contains(stem))
        return true;
    // The length test keeps "COM10" an ordinary name and makes the read of the fourth character
    // below valid.
    if (stem.size() != 4 ||
        !(stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))))
        return false;
    // COM1 to COM9 and LPT1 to LPT9; Windows also reserves the superscript
    // digits one, two and three there.
    const QChar number = stem.at(3);
    return (number >= QLatin1Char('1') && number <= QLatin1Char('9')) || number == QChar(0x00B9) ||
           number == QChar(0x00B2) || number == QChar(0x00B3);
}

} // namespace

QString windowsCannotHold(const QString& fileName) {
    for (const QChar c : fileName) {
        // The number is padded to four hex digits, so a tab is shown as U+0009.
        if (c.unicode() < 0x20)
            return QStringLiteral("Windows reserves the control character U+%1 in file names")
                .arg(c.unicode(), 4, 16, QLatin1Char('0'));
        if (QStringLiteral("<>:\"/\\|?*").contains(c))
            return QStringLiteral("Windows reserves the character '%1' in file names").arg(c);
    }
    if (fileName.endsWith(QLatin1Char('.')) || fileName.endsWith(QLatin1Char(' ')))
        return QStringLiteral("Windows cannot hold a file name that ends in a dot or a space");
    if (isDeviceName(fileName))
        return QStringLiteral("Windows reserves the name for a device");
    // The size counts UTF-16 units, so a character outside the basic plane counts as two; 255
    // units pass and 256 do not.
    if (fileName.size() > 255)
        return QStringLiteral("Windows cannot hold a file name longer than 255 characters");
    // A null text means the name can be held; the caller tests for null, so each reason above must
    // be non-null.
    return QString();
}

namespace {

// Why a name may not be written into a chosen folder: it names no file
// directly inside the folder, or (on Windows) Windows cannot hold it.
struct Refusal {
    bool leadsElsewhere = false;
    QString windowsReason;
};

std::optional<Refusal> refusal(const QString& fileName) {
    // "C:x" holds no separator, yet Windows reads it as a path relative to the current directory
    // of drive C, outside the folder.
    const bool drivePath = fileName.size() >= 2 && fileName.at(1) == QLatin1Char(':') &&
                           fileName.at(0).unicode() < 0x80 && fileName.at(0).isLetter();
    // The dots are compared with the whole name, so "a..b" passes while ".." is refused.
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
        fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName.contains(QChar(0)) || drivePath)
        return Refusal{true, QString()};
#ifdef Q_OS_WIN
    if (QString reason = windowsCannotHold(fileName); !reason.isNull())
        return Refusal{false, std::move(reason)};
#endif
    return std::nullopt;
}

// The error of one name refused.
UnsafePathError refused(const QString& folder, const QString& fileName, const Refusal& refusal) {
    const QString shownFolder = QDir::toNativeSeparators(folder);
    if (refusal.leadsElsewhere)
        return UnsafePathError(
            QStringLiteral("The name '%1' does not name a file directly inside '%2'")
                .arg(fileName, shownFolder));
    return UnsafePathError(QStringLiteral("The name '%1' cannot be written into '%2': %3")
                               .arg(fileName, shownFolder, refusal.windowsReason));
}

} // namespace

void check(const QString& folder, const QString& fileName) {
    if (const std::optional<Refusal> why = refusal(fileName))
        throw refused(folder, fileName, *why);
}

void checkAll(const QString& folder, const QStringList& fileNames) {
    QStringList lines;
    // Kept with its name so that a lone refusal can be worded exactly as the single check words
    // it.
    std::optional<std::pair<QString, Refusal>> first;
    for (const QString& fileName : fileNames) {
        const std::optional<Refusal> why = refusal(fileName);
        if (!why)
            continue;
        if (!first)
            first.emplace(fileName, *why);
        lines << QStringLiteral("'%1': %2")
                     .arg(fileName,
                          why->leadsElsewhere
                              ? QStringLiteral("it does not name a file directly inside the folder")
                              : why->windowsReason);
    }
    if (lines.size() == 1)
        throw refused(folder, first->first, first->second);
    // The count is filled in first and both texts in one call, so a "%3" within the folder or a
    // name is not taken for a placeholder. A name given twice is listed and counted twice.
    if (!lines.isEmpty())
        throw UnsafePathError(
            QStringLiteral("%1 names cannot be written into '%2', so nothing was written:\n%3")
                .arg(lines.size())
                .arg(QDir::toNativeSeparators(folder), lines.join(QLatin1Char('\n'))));
}

QString pathIn(const QString& folder, const QString& fileName) {
    // Must come before the join, since a name such as "../x" would otherwise yield a path outside
    // the folder.
    check(folder, fileName);
    return nativeFile::joinPath(folder, fileName);
}

} // namespace childName
