#pragma once

#include "recordStore.h"

#include <QObject>

class Ui_MainWindow;
class MainPopups;

// The price item controller: the price item list, the attachment and
// optional tables, the detail panel and the price item files.
class UniqueNameItems : public QObject {
    Q_OBJECT

public:
    UniqueNameItems(Ui_MainWindow& ui, RecordStore& uniqueNameData, RecordStore& uniqueCarNamesData,
                    MainPopups& mainPopups);

private:
    Ui_MainWindow& ui;
    RecordStore& uniqueNameData;
    RecordStore& uniqueCarNamesData;
    MainPopups& mainPopups;
};
