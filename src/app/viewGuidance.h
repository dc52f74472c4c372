#pragma once

#include <QString>

class Ui_MainWindow;
class LoadFilesManager;
namespace missionScan {
struct Findings;
}

namespace viewGuidance {

// Guidance in the main window's views: the hints that the empty file list,
// type table and price item list paint, and the tool tips that show names
// cut off in the name tables. The file list's hint tells what the last load
// of `loader` found.
void install(Ui_MainWindow& ui, const LoadFilesManager& loader);

// The hints of the file list while no types file is cached: before any
// folder is loaded in this run, and after a load, what it found.
QString noCachedFilesHint();
QString loadFindingsHint(const missionScan::Findings& findings);
// The command that marks the types file named by the shell variable f,
// keeping a backup, as the README gives it.
QString markingCommand();
// The hints of the type table: before any file is cached (before and after
// a load), while no file is checked, and while the search hides every type.
QString noMissionHint();
QString noListedFilesHint();
QString noTypesHint();
QString noTypeMatchesHint(const QString& search);
// The hints of the price item list: while it is empty, and while the search
// hides every price item.
QString noPriceItemsHint();
QString noPriceItemMatchesHint(const QString& search);

} // namespace viewGuidance
