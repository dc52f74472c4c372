#include "importVehicleJson.h"

ImportVehicleJson::ImportVehicleJson(Ui_MainWindow& ui, RecordStore& uniqueNameData,
                                     RecordStore& uniqueCarNamesData, RecordStore& convertedData,
                                     MainPopups& mainPopups, UniqueNameItems& uniqueName,
                                     UniqueCarNames& uniqueCarNames)
    : ui(ui), uniqueNameData(uniqueNameData), uniqueCarNamesData(uniqueCarNamesData),
      convertedData(convertedData), mainPopups(mainPopups), uniqueName(uniqueName),
      uniqueCarNames(uniqueCarNames) {}
