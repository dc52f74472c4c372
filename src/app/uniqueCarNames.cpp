#include "uniqueCarNames.h"

UniqueCarNames::UniqueCarNames(Ui_MainWindow& ui, RecordStore& uniqueCarNamesData,
                               RecordStore& uniqueNameData, MainPopups& mainPopups)
    : ui(ui), uniqueCarNamesData(uniqueCarNamesData), uniqueNameData(uniqueNameData),
      mainPopups(mainPopups) {}
