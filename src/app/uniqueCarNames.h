#pragma once

#include "recordStore.h"

#include <QObject>

class Ui_MainWindow;
class MainPopups;

// The car config controller: the config list, the category cell, the member
// table and the car config files.
class UniqueCarNames : public QObject {
    Q_OBJECT

public:
    UniqueCarNames(Ui_MainWindow& ui, RecordStore& uniqueCarNamesData, RecordStore& uniqueNameData,
                   MainPopups& mainPopups);

private:
    Ui_MainWindow& ui;
    RecordStore& uniqueCarNamesData;
    RecordStore& uniqueNameData;
    MainPopups& mainPopups;
};
