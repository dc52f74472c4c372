// Vehicle list reader of the development import: any bytes, decoded in the
// platform's encoding and read as JSON, either fail with the editor's own
// errors or give a "vehicles.csv" content whose every line ends with CR LF
// and that encodes back (or is refused with EncodingError).
#include "base/localText.h"
#include "base/mossfenError.h"
#include "formats/jsonReader.h"
#include "formats/vehicleCsv.h"
#include "records/recordObject.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    try {
        const QString text = localText::decode(input, QStringLiteral("fuzz.json"));
        const RecordObject document = jsonReader::read(text.toUtf8());
        const RecordObject* vehicles = recordObject::member(document, "vehicles");
        if (!vehicles || !vehicles->is_array())
            return 0;
        QString content = vehicleCsv::headerLine();
        for (const RecordObject& vehicle : *vehicles) {
            const QString line = vehicleCsv::line(vehicle);
            if (!line.endsWith(QStringLiteral("\r\n"))) {
                std::fprintf(stderr, "a vehicle line without CR LF\n");
                std::abort();
            }
            content += line;
            const RecordObject* itemName = recordObject::member(vehicle, "itemname");
            if (!itemName || !itemName->is_string())
                break;
            recordObject::textOf(*itemName);
        }
        localText::encode(content, QStringLiteral("vehicles.csv"));
    } catch (const EncodingError&) {
    } catch (const JsonSyntaxError&) {
    } catch (const DataError&) {
    }
    return 0;
}
