#include "showXmlData.h"

ShowXmlData::ShowXmlData(Ui_MainWindow& ui) : ui(ui) {}
