#pragma once

#include <QString>
#include <QStringList>

class ConversionsAhead;

// The cache folder "CsvDataBase" in the working directory.
namespace csvCache {

// "CsvDataBase", relative to the working directory.
QString folder();

// Creates the cache folder when the working directory has no entry of that
// name; FileError when it cannot be created.
void ensureFolder();

// The cache file of a types file: its name without ".xml", then ".csv",
// directly in the cache folder.
QString cachePathFor(const QString& xmlPath);

} // namespace csvCache

// Converts types files into the CSV cache. All the work happens while the
// object is constructed; every failure escapes as an error and stops the
// conversion at that file.
class ConvertXmlToCsv {
public:
    explicit ConvertXmlToCsv(const QStringList& prefixFile);
    // The same, finishing `started`, to which every file of the list has
    // been added in list order.
    ConvertXmlToCsv(const QStringList& prefixFile, ConversionsAhead& started);

    // Ensures the cache folder, then converts every file.
    void createCsvDataBaseFolder();
    // Converts the files in list order, each written completely before the
    // next is read; a later file of the same name wins.
    void convertXmlTypesToCsv();

private:
    QStringList prefixFile;
    ConversionsAhead* ahead = nullptr;
};
