// Recognising a types file by its first lines.
#include "formats/types/typesPrefix.h"
#include "formats/types/typesRoot.h"

#include "base/mossfenError.h"
#include "base/utf8.h"
#include "io/descriptorDevice.h"
#include "io/nativeFile.h"

#include <algorithm>
#include <vector>

namespace typesPrefix {

namespace {

// Bytes 0x80-0xBF continue a multi-byte sequence.
bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length a lead byte announces; 1 for ASCII and for bytes that cannot
// lead a sequence (the validator rejects those).
int announcedLength(char byte) {
    const auto lead = static_cast<unsigned char>(byte);
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

// Checks lines as strict UTF-8 piece by piece, keeping back a sequence
// that a piece ends in the middle of.
class LineValidator {
public:
    LineValidator(const QString& what) : m_what(what) {}

    // Adds the bytes of one line (without its break) that follow the
    // previous piece; they start at `offset` in the file.
    void piece(const char* data, qint64 size, qint64 offset) {
        m_pending.append(data, qtSize(size, "A line piece"));
        const qint64 complete = completeLength(m_pending);
        check(complete, offset - (m_pending.size() - size));
        m_pending.remove(0, qtSize(complete, "A line piece"));
    }

    // The line or the file ends here: nothing may be left open.
    void end(qint64 offset) { check(m_pending.size(), offset - m_pending.size()); }

private:
    static qint64 completeLength(const QByteArray& bytes) {
        const QByteArray::size_type size = bytes.size();
        for (QByteArray::size_type back = 1; back <= std::min<QByteArray::size_type>(4, size);
             ++back) {
            const char byte = bytes.at(size - back);
            if (isContinuation(byte))
                continue;
            return announcedLength(byte) > back ? size - back : size;
        }
        return size;
    }

    void check(qint64 length, qint64 offset) {
        const qint64 invalid = utf8::firstInvalidByte(m_pending.constData(), length);
        if (invalid < 0)
            return;
        throw EncodingError::invalidUtf8(
            m_what, static_cast<unsigned char>(m_pending.constData()[invalid]), offset + invalid);
    }

    QString m_what;
    QByteArray m_pending;
};

} // namespace

bool firstLinesContain(QIODevice& device, const QByteArray& text, int lineCount,
                       const QString& what, qint64 chunkSize, qint64 byteLimit) {
    LineValidator validator(what);
    bool found = false;
    bool foundInLine = false; // the line being read holds the text
    int linesDone = 0;
    bool afterCr = false; // the previous chunk ended in CR: a leading LF belongs to it
    QByteArray tail;      // the end of the current line, for a match across chunks
    qint64 offset = 0;    // of the chunk in the file
    QByteArray chunk;
    while (linesDone < lineCount) {
        const qint64 want = std::min(chunkSize, byteLimit - offset);
        if (want <= 0) {
            // The bound is reached inside a line: unless the file ends right
            // here, that line is longer than any line of a real types file
            // and is not a marked line; nothing more is read.
            char probe = 0;
            const qint64 more = device.read(&probe, 1);
            if (more < 0)
                throw FileError(what, QStringLiteral("read"), device.errorString());
            if (more > 0)
                return found;
            validator.end(offset);
            return found || foundInLine;
        }
        chunk.resize(qtSize(want, "A chunk"));
        const qint64 size = device.read(chunk.data(), want);
        if (size < 0)
            throw FileError(what, QStringLiteral("read"), device.errorString());
        if (size == 0) {
            validator.end(offset);
            return found || foundInLine;
        }
        chunk.truncate(qtSize(size, "A chunk"));
        int start = 0;
        if (afterCr && chunk.at(0) == '\n')
            start = 1;
        afterCr = false;
        while (start <= chunk.size() && linesDone < lineCount) {
            int end = start;
            while (end < chunk.size() && chunk.at(end) != '\n' && chunk.at(end) != '\r')
                ++end;
            validator.piece(chunk.constData() + start, end - start, offset + start);
            if (!foundInLine) {
                tail += QByteArray::fromRawData(chunk.constData() + start, end - start);
                foundInLine = tail.contains(text);
                tail = tail.right(text.size() - 1);
            }
            if (end == chunk.size())
                break;
            validator.end(offset + end);
            found = found || foundInLine;
            foundInLine = false;
            tail.clear();
            ++linesDone;
            if (chunk.at(end) == '\r') {
                if (end + 1 < chunk.size())
                    end += chunk.at(end + 1) == '\n' ? 1 : 0;
                else
                    afterCr = true;
            }
            start = end + 1;
        }
        offset += chunk.size();
    }
    return found;
}

namespace {

// The head of the file examined last on this thread: kept from one file to
// the next, so that a scan of many files holds one buffer rather than
// allocating one per file.
std::vector<char>& headBuffer() {
    thread_local std::vector<char> buffer;
    return buffer;
}

QByteArray typesMarker() {
    return QByteArrayLiteral("Prefix=\"types\"");
}

} // namespace

bool hasTypesPrefix(const QString& path) {
    DescriptorDevice file(nativeFile::openRegular(path, QStringLiteral("open")));
    return firstLinesContain(file, typesMarker(), 5, path);
}

HeadKind examineHead(const QString& path) {
    DescriptorDevice file(nativeFile::openRegular(path, QStringLiteral("open")), &headBuffer(),
                          typesRoot::rootLookBytes);
    if (firstLinesContain(file, typesMarker(), 5, path))
        return HeadKind::TypesFile;
    // The first-lines test has mostly read all the look needs: a file of up
    // to one chunk whole, or the chunk that holds its first lines.
    typesRoot::RootLook look = typesRoot::lookAtRoot(file.head(), file.headComplete());
    if (look == typesRoot::RootLook::NeedMore) {
        file.completeHead(path);
        look = typesRoot::lookAtRoot(file.head(), true);
    }
    return look == typesRoot::RootLook::TypesList ? HeadKind::UnmarkedTypesList : HeadKind::Other;
}

} // namespace typesPrefix
