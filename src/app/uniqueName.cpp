#include "uniqueName.h"

UniqueNameItems::UniqueNameItems(Ui_MainWindow& ui, RecordStore& uniqueNameData,
                                 RecordStore& uniqueCarNamesData, MainPopups& mainPopups)
    : ui(ui), uniqueNameData(uniqueNameData), uniqueCarNamesData(uniqueCarNamesData),
      mainPopups(mainPopups) {}
