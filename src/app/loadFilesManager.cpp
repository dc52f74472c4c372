#include "loadFilesManager.h"

LoadFilesManager::LoadFilesManager(Ui_MainWindow& ui, ShowXmlData& showXmlDataToTable)
    : ui(ui), showXmlDataToTable(showXmlDataToTable) {}
