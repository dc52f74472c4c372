#pragma once

#include <QString>
#include <stdexcept>

// The editor's own error types. Every error that escapes a handler is one of
// these (or a standard exception from a library); its report ends with a line
// "<Kind>: <message>".
class MossfenError : public std::runtime_error {
public:
    MossfenError(QString kind, QString message);

    const QString& kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    // "<Kind>: <message>"
    QString report() const;

private:
    QString m_kind;
    QString m_message;
};

// A file or folder that cannot be opened, read, written or created. The
// message names the path, with the platform's own separators (backslashes
// on Windows), and the system's reason.
class FileError : public MossfenError {
public:
    FileError(const QString& path, const QString& action, const QString& reason);
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// A path built from a record name that would not name a file directly inside
// the chosen folder.
class UnsafePathError : public MossfenError {
public:
    explicit UnsafePathError(const QString& message);
};

// Bytes that are not valid UTF-8 (or not valid in the encoding asked for).
class EncodingError : public MossfenError {
public:
    explicit EncodingError(const QString& message);
    // "<what> is not valid UTF-8: byte 0x<hex> at offset <offset>".
    static EncodingError invalidUtf8(const QString& what, unsigned char byte, qint64 offset);
};

// A JSON syntax error. description() has the form
// "<phrase>: line L column C (char N)".
class JsonSyntaxError : public MossfenError {
public:
    JsonSyntaxError(const QString& phrase, qint64 line, qint64 column, qint64 charOffset);
    const QString& description() const { return message(); }
    const QString& phrase() const { return m_phrase; }
    qint64 line() const { return m_line; }
    qint64 column() const { return m_column; }
    qint64 charOffset() const { return m_charOffset; }

private:
    QString m_phrase;
    qint64 m_line;
    qint64 m_column;
    qint64 m_charOffset;
};

// A types XML file that is not well-formed, or whose entities expand too far.
class XmlError : public MossfenError {
public:
    explicit XmlError(const QString& message);
};

// A value of the wrong kind or shape where the editor needs a particular one
// (a vehicle list without its array, a key that is not text, ...).
class DataError : public MossfenError {
public:
    explicit DataError(const QString& message);
};

// The most bytes one QByteArray (or 16-bit units one QString) holds: Qt's
// int size less the block's header and final NUL, with some to spare.
constexpr qint64 largestQtSize = 0x7FFFFFFF - 64;

// Throws the DataError of qtSize.
[[noreturn]] void throwBeyondQtSize(qint64 size, const char* what);

// `size`, a size or count that comes from input, as the int that Qt's
// strings and containers take. DataError naming `what` when it is beyond
// largestQtSize (or negative): never a silent narrowing. Inline, as it is
// called for every field the cache writes.
inline int qtSize(qint64 size, const char* what) {
    if (size < 0 || size > largestQtSize)
        throwBeyondQtSize(size, what);
    return static_cast<int>(size);
}
