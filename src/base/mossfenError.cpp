/*
 * Builds each error's message in its constructor and passes it with a fixed kind to MossfenError.
 * The base keeps both for report() and also joins them as UTF-8 for what(), so a handler that
 * knows only std::exception gets the same line.
 */
#include "base/mossfenError.h"

#include <QDir>

// The base class is initialised first, so it copies both texts before the members move them away.
MossfenError::MossfenError(QString kind, QString message)
    : std::runtime_error((kind + QStringLiteral(": ") + message).toStdString()),
      m_kind(std::move(kind)), m_message(std::move(message)) {}

QString MossfenError::report() const {
    return m_kind + QStringLiteral(": ") + m_message;
}

// One arg call fills all three places in a single pass, so a path holding "%3" stays as it is. The
// path field keeps the separators as given.
FileError::FileError(const QString& path, const QString& action, const QString& reason)
    : MossfenError(
          QStringLiteral("FileError"),
          QStringLiteral("Cannot %1 '%2': %3").arg(action, QDir::toNativeSeparators(path), reason)),
      m_path(path) {}

UnsafePathError::UnsafePathError(const QString& message)
    : MossfenError(QStringLiteral("UnsafePathError"), message) {}

EncodingError::EncodingError(const QString& message)
    : MossfenError(QStringLiteral("EncodingError"), message) {}

// Returns the error for the caller to throw. The byte is padded to two hex digits: 10 gives 0x0a.
EncodingError EncodingError::invalidUtf8(const QString& what, unsigned char byte, qint64 offset) {
    return EncodingError(QStringLiteral("%1 is not valid UTF-8: byte 0x%2 at offset %3")
                             .arg(what)
                             .arg(byte, 2, 16, QLatin1Char('0'))
                             .arg(offset));
}

JsonSyntaxError::JsonSyntaxError(const QString& phrase, qint64 line, qint64 column,
                                 qint64 charOffset)
    : MossfenError(QStringLiteral("JsonSyntaxError"),
                   QStringLiteral("%1: line %2 column %3 (char %4)")
                       .arg(phrase)
                       .arg(line)
                       .arg(column)
                       .arg(charOffset)),
      m_phrase(phrase), m_line(line), m_column(column), m_charOffset(charOffset) {}

XmlError::XmlError(const QString& message) : MossfenError(QStringLiteral("XmlError"), message) {}

DataError::DataError(const QString& message) : MossfenError(QStringLiteral("DataError"), message) {}

// The limit is 2147483583, so a size of 2147483584 is the first that is too large.
void throwBeyondQtSize(qint64 size, const char* what) {
    throw DataError(QStringLiteral("%1 of %2 is more than the %3 that one piece of text can hold")
                        .arg(QLatin1String(what))
                        .arg(size)
                        .arg(largestQtSize));
}
