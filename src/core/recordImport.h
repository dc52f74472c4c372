#pragma once

#include "records/recordStore.h"

#include <QString>

namespace recordFolder {
class JsonFiles;
}

// The import of one file of a price item or car config folder, without
// widgets: the file is read, parsed, classified and, when it is a record of
// its kind, stored under its name (a name already stored keeps its place
// and takes the new record). The controllers decide which notice each
// outcome gets.
namespace recordImport {

// What became of one file.
struct Outcome {
    enum Kind {
        Stored,    // stored under `key`
        NotRecord, // valid JSON, but not a record of the kind
        Unusable,  // no record: `message` says why ("Error loading ...")
    };
    Kind kind;
    QString key;
    QString message;
};

// The file `index` of `files` as a price item. A file that cannot be read,
// or bytes that are not UTF-8, throw and end the import; a syntax error
// gives Unusable; an object without the price item's keys gives NotRecord.
Outcome priceItem(recordFolder::JsonFiles& files, int index, RecordStore& store);

// The file `index` of `files` as a car config. An object without the
// required keys gives NotRecord; every other failure (the file cannot be
// read, is no JSON, or a required key holds a value of the wrong kind)
// gives Unusable.
Outcome carConfig(recordFolder::JsonFiles& files, int index, RecordStore& store);

} // namespace recordImport
