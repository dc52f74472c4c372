#pragma once

#include <QString>

class Ui_MainWindow;

// Guidance in the main window's views: the hints that the empty file list,
// type table and price item list paint, and the tool tips that show names
// cut off in the name tables.
void installViewGuidance(Ui_MainWindow& ui);

namespace viewGuidance {

// The hint of the file list while no types file is cached.
QString noCachedFilesHint();
// The hints of the type table: before any file is cached, while no file is
// checked, and while the search hides every type.
QString noMissionHint();
QString noTypesHint();
QString noTypeMatchesHint(const QString& search);
// The hints of the price item list: while it is empty, and while the search
// hides every price item.
QString noPriceItemsHint();
QString noPriceItemMatchesHint(const QString& search);

} // namespace viewGuidance
