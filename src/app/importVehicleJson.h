#pragma once

#include "records/recordStore.h"

#include <QByteArray>
#include <QObject>

class Ui_MainWindow;
class MainPopups;
class UniqueNameItems;
class UniqueCarNames;

// The development import of a garage modification's vehicle list: writes
// "vehicles.csv", keeps every vehicle in the converted vehicle store and
// turns each into a price item record of its own four-key shape.
class ImportVehicleJson : public QObject {
    Q_OBJECT

public:
    // Takes the car config store and controller beside the others, as the
    // main window hands every controller what its feature area holds; the
    // import itself never touches them.
    ImportVehicleJson(Ui_MainWindow& ui, RecordStore& uniqueNameData,
                      RecordStore& uniqueCarNamesData, RecordStore& convertedData,
                      MainPopups& mainPopups, UniqueNameItems& uniqueName,
                      UniqueCarNames& uniqueCarNames);

    // The menu action: file chooser, "vehicles.csv", notice, records, list.
    void import_and_convert_vehicle_json();
    // Writes "vehicles.csv" and fills the converted vehicle store. When the
    // file cannot be written, nothing is stored. When a vehicle fails, the
    // file still receives the lines before it and their vehicles are stored.
    void json_to_csv(const RecordObject& document);
    // Writes one record per converted vehicle into the price item store.
    void extract_data_to_unique_name();
    // Rebuilds the price item list from the whole store.
    void importPriceItemJsonFiles();

private:
    Ui_MainWindow& m_ui;
    RecordStore& m_uniqueNameData;
    RecordStore& m_convertedData;
    MainPopups& m_mainPopups;
    UniqueNameItems& m_uniqueName;
};
