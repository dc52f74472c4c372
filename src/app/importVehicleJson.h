#pragma once

#include "recordStore.h"

#include <QObject>

class Ui_MainWindow;
class MainPopups;
class UniqueNameItems;
class UniqueCarNames;

// The development import of a garage modification's vehicle list.
class ImportVehicleJson : public QObject {
    Q_OBJECT

public:
    ImportVehicleJson(Ui_MainWindow& ui, RecordStore& uniqueNameData,
                      RecordStore& uniqueCarNamesData, RecordStore& convertedData,
                      MainPopups& mainPopups, UniqueNameItems& uniqueName,
                      UniqueCarNames& uniqueCarNames);

private:
    Ui_MainWindow& ui;
    RecordStore& uniqueNameData;
    RecordStore& uniqueCarNamesData;
    RecordStore& convertedData;
    MainPopups& mainPopups;
    UniqueNameItems& uniqueName;
    UniqueCarNames& uniqueCarNames;
};
