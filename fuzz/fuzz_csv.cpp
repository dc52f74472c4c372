// CSV cache reader: any text reads into records; records read from any text
// write and read back as the same records (fields read never hold a line
// break, so the only loss on writing is a record of one empty field, which
// writes as an empty line).
#include "formats/csvFormat.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString content =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const std::vector<QStringList> records = csvFormat::readCache(content);
    for (const QStringList& record : records) {
        if (record.size() == 1 && record.first().isEmpty())
            return 0;
    }
    const QByteArray written = csvFormat::writeCache(records, "\r\n");
    // The size is passed on: QString::fromUtf8(QByteArray) stops at a NUL byte.
    if (csvFormat::readCache(QString::fromUtf8(written.constData(), written.size())) != records) {
        std::fprintf(stderr, "write -> read changed the records\n");
        std::abort();
    }
    return 0;
}
