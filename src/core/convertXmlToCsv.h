#pragma once

#include "core/csvCache.h"

#include <QString>
#include <QStringList>
#include <functional>

class ConversionsAhead;

// Converts types files into the CSV cache. All the work happens while the
// object is constructed; every failure escapes as an error and stops the
// conversion at that file. A file no longer there as a regular file is
// passed over (see ConversionsAhead) and handed to `onDropped`, in list
// order, also when a later file fails; by default it is named on standard
// output with the scan's line for a file that cannot be read.
class ConvertXmlToCsv {
public:
    using OnDropped = std::function<void(const QString& path, const QString& message)>;

    explicit ConvertXmlToCsv(const QStringList& prefixFile);
    // The same, finishing `started`, to which every file of the list has
    // been added in list order.
    ConvertXmlToCsv(const QStringList& prefixFile, ConversionsAhead& started, OnDropped onDropped);

    // Ensures the cache folder, then converts every file.
    void createCsvDataBaseFolder();
    // Converts the files in list order, as if each were written completely
    // before the next is read; a later file of the same name wins. The cache
    // files are put in place together at the end, with one sync (see
    // ConversionsAhead).
    void convertXmlTypesToCsv();

private:
    QStringList m_prefixFile;
    ConversionsAhead* m_ahead = nullptr;
    OnDropped m_onDropped;
};
