// JSON reader: any bytes either fail with the editor's own errors or read
// into a value that writes and reads back as the same value.
#include "base/mossfenError.h"
#include "formats/jsonReader.h"
#include "formats/jsonWriter.h"
#include "formats/literalNotation.h"
#include "formats/vehicleCsv.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    RecordObject first;
    try {
        first = jsonReader::read(input);
    } catch (const JsonSyntaxError&) {
        return 0;
    } catch (const EncodingError&) {
        return 0;
    }
    const QByteArray written = jsonWriter::write(first, "\n");
    const RecordObject second = jsonReader::read(written);
    if (!recordObject::sameValue(first, second)) {
        std::fprintf(stderr, "read -> write -> read changed the value\n");
        std::abort();
    }
    if (jsonWriter::write(second, "\n") != written) {
        std::fprintf(stderr, "writing the value read back gave other bytes\n");
        std::abort();
    }
    literalNotation::format(first);
    try {
        vehicleCsv::line(first);
    } catch (const DataError&) {
    }
    return 0;
}
