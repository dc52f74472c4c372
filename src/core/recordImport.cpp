/*
 * Takes one listed JSON file through reading, parsing, a check of its keys and storing, and
 * reports the result as an Outcome. The store is touched only as the last step, so a file that
 * fails earlier leaves it unchanged.
 */
#include "core/recordImport.h"

#include "base/mossfenError.h"
#include "core/carConfigRecord.h"
#include "core/priceItemRecord.h"
#include "core/recordFolder.h"
#include "formats/jsonReader.h"

#include <exception>
#include <utility>

namespace recordImport {

namespace {

Outcome unusable(const recordFolder::JsonFiles& files, int index, const QString& reason) {
    return {Outcome::Unusable, QString(), recordFolder::loadErrorText(files.name(index), reason)};
}

Outcome store(RecordStore& store, RecordObject record, const char* nameKey) {
    // Copies the name out before the record is moved away on the next line.
    const QString key = recordObject::textOf(record.at(nameKey));
    store.insertOrAssign(key, std::move(record));
    return {Outcome::Stored, key, QString()};
}

} // namespace

Outcome priceItem(recordFolder::JsonFiles& files, int index, RecordStore& store) {
    // Stands outside the try block, so a file that cannot be read throws to the caller instead of
    // becoming an Outcome.
    const QByteArray& bytes = files.read(index);
    RecordObject value;
    try {
        value = jsonReader::read(bytes);
    } catch (const JsonSyntaxError& error) {
        return unusable(files, index, error.description());
    }
    if (!priceItemRecord::isPriceItemFile(value))
        return {Outcome::NotRecord, QString(), QString()};
    return recordImport::store(store, std::move(value), priceItemRecord::key::uniqueName);
}

Outcome carConfig(recordFolder::JsonFiles& files, int index, RecordStore& store) {
    QString reason;
    try {
        RecordObject config = jsonReader::read(files.read(index));
        if (!carConfigRecord::holdsRequiredKeys(config))
            return {Outcome::NotRecord, QString(), QString()};
        carConfigRecord::checkKinds(config);
        // Inside the try block too, so an exception while storing also ends as Unusable.
        return recordImport::store(store, std::move(config), carConfigRecord::key::uniqueName);
    } catch (const MossfenError& error) {
        reason = error.message();
    } catch (const std::exception& error) {
        reason = QString::fromUtf8(error.what());
    }
    return unusable(files, index, reason);
}

} // namespace recordImport
