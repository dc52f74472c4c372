// Types XML reader with its DTD: any bytes either fail with XmlError or give
// records; the plain-document reader and expat agree on every document the
// plain reader takes; the cache content is the records written; what a
// document yields stays within the expansion limit of its size. The scan's
// first-lines test reads the same bytes without crashing, and its look at
// the root element answers alike for any head of them.
#include "base/mossfenError.h"
#include "formats/csvFormat.h"
#include "formats/types/typesExpat.h"
#include "formats/types/typesPrefix.h"
#include "formats/types/typesRecords.h"
#include "formats/types/typesRoot.h"
#include "formats/types/typesXml.h"

#include <QBuffer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));

    QBuffer device;
    device.setData(input);
    device.open(QIODevice::ReadOnly);
    try {
        typesPrefix::firstLinesContain(device, "Prefix=\"types\"", 5, QStringLiteral("fuzz"), 7);
    } catch (const EncodingError&) {
    }

    // The look at the root element answers at once for the whole input, and
    // a shorter head that lets it answer gives the same answer.
    const typesRoot::RootLook look = typesRoot::lookAtRoot(input, true);
    if (look == typesRoot::RootLook::NeedMore)
        fail("the look at the root asks for more of a whole document");
    const typesRoot::RootLook early = typesRoot::lookAtRoot(input.left(input.size() / 2), false);
    if (early != typesRoot::RootLook::NeedMore && early != look)
        fail("the look at the root answers otherwise as more bytes come");

    std::vector<QStringList> records;
    bool parsed = true;
    try {
        records = typesXml::parseTypes(input, QStringLiteral("fuzz.xml"));
    } catch (const XmlError& error) {
        if (!error.message().startsWith(QStringLiteral("fuzz.xml: line ")))
            fail("an XML error that does not name the file and the line");
        parsed = false;
    }

    // Expat alone reads every document the way the editor does.
    typesRecords::ListSink expat;
    bool expatParsed = true;
    try {
        typesExpat::readWithExpat(input, QStringLiteral("fuzz.xml"), expat);
    } catch (const XmlError&) {
        expatParsed = false;
    }
    if (parsed != expatParsed || (parsed && expat.records != records))
        fail("the plain-document reader and expat disagree");
    if (!parsed)
        return 0;

    qint64 characters = 0;
    for (const QStringList& record : records) {
        if (record.size() != typesXml::fieldCount)
            fail("a record without 13 fields");
        for (const QString& field : record)
            characters += field.size();
    }
    if (characters > typesXml::expansionLimit(input.size()))
        fail("more text than the expansion limit allows");
    if (typesXml::typesToCsv(input, QStringLiteral("fuzz.xml"), "\r\n") !=
        csvFormat::writeCache(records, "\r\n"))
        fail("the cache content is not the records written");
    return 0;
}
