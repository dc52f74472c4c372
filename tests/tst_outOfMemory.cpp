// Running out of memory: an allocation failure in a handler reaches the
// error dialog, or a printed report when even the dialog cannot be built, and
// the editor goes on; a type catalogue far beyond the memory the process may
// use fails cleanly.
#include "app/mossfenEditor.h"
#include "app/showXmlData.h"
#include "base/mossfenError.h"
#include "catalogueFixture.h"
#include "dialogAnswerer.h"
#include "testSupport.h"
#include "ui_form.h"
#include "widgets/guard.h"

#include <QPushButton>
#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define MOSSFEN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOSSFEN_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// While set, every `new` of the process fails as it does when memory has
// run out (Qt's own strings and arrays use malloc and still succeed).
std::atomic<bool> newFails{false};

void* allocate(std::size_t size) {
    if (newFails)
        throw std::bad_alloc();
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

// `count` types of about 90 bytes each, as the conversion writes them.
QByteArray typesCache(int count) {
    QByteArray csv;
    csv.reserve(count * 96);
    for (int i = 0; i < count; ++i) {
        csv += "Type_" + QByteArray::number(i) +
               ",10,5,3600,0,weapons,\"Military,Police\",shelves,\"Tier3,Tier4\","
               "\"0,0,1,0,0,0\",-1,-1,100\n";
    }
    return csv;
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return newFails ? nullptr : std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return newFails ? nullptr : std::malloc(size ? size : 1);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

class OutOfMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void allocationFailureInHandlerReachesTheDialog();
    void reportIsPrintedWhenTheDialogCannotBeBuilt_data();
    void reportIsPrintedWhenTheDialogCannotBeBuilt();
    void catalogueBeyondMemoryFailsCleanly();
};

void OutOfMemoryTest::allocationFailureInHandlerReachesTheDialog() {
    QPushButton button;
    int runs = 0;
    guard::connect(&button, &QPushButton::clicked, &button, [&] {
        if (++runs == 1)
            throw std::bad_alloc();
    });
    DialogAnswerer answerer;
    answerer.press(QMessageBox::Ok);
    StdoutCapture output;
    button.click();
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.last().title, QStringLiteral("An error occurred"));
    QCOMPARE(answerer.last().text,
             QStringLiteral("An unexpected error occurred. See details below:"));
    QCOMPARE(answerer.last().detailedText, QStringLiteral("std::bad_alloc: std::bad_alloc"));
    QCOMPARE(output.text(), QByteArray("Uncaught exception:\n std::bad_alloc: std::bad_alloc\n"));
    // The handler runs again at the next click.
    button.click();
    QCOMPARE(runs, 2);
    QCOMPARE(answerer.unexpectedDialogs(), 0);
}

void OutOfMemoryTest::reportIsPrintedWhenTheDialogCannotBeBuilt_data() {
    QTest::addColumn<bool>("fromEditorError");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("allocation failure") << false << QByteArray("std::bad_alloc: std::bad_alloc");
    QTest::newRow("editor's own error") << true << QByteArray("DataError: no memory left");
}

void OutOfMemoryTest::reportIsPrintedWhenTheDialogCannotBeBuilt() {
    // The failing `new` of this executable reaches no DLL on Windows: Qt's
    // widgets would still be built, and the dialog's event loop meet it.
    MOSSFEN_SKIP_ON_WINDOWS("a replaced operator new reaches no DLL on Windows");
    QFETCH(bool, fromEditorError);
    QFETCH(QByteArray, line);
    DialogAnswerer answerer;
    answerer.press(QMessageBox::Ok);
    StdoutCapture output;
    const DataError editorError(QStringLiteral("no memory left"));
    guard::run([&] {
        newFails = true; // from here on no widget can be made
        if (fromEditorError)
            throw editorError;
        throw std::bad_alloc();
    });
    newFails = false; // runGuarded returned: the program goes on
    QCOMPARE(output.text(), "Uncaught exception:\n " + line +
                                "\nThe error dialog could not be shown: "
                                "std::bad_alloc: std::bad_alloc\n");
    QVERIFY(answerer.seen().isEmpty());

    // With memory back, the next error gets its dialog.
    guard::run([] { throw DataError(QStringLiteral("later")); });
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.last().detailedText, QStringLiteral("DataError: later"));
}

void OutOfMemoryTest::catalogueBeyondMemoryFailsCleanly() {
    MOSSFEN_SKIP_ON_WINDOWS("no address space limit on Windows");
#ifdef MOSSFEN_ADDRESS_SANITIZER
    QSKIP("AddressSanitizer reserves more address space than any limit leaves");
#endif
    // The limit is set in a child run of this test: it cannot be lifted
    // again once memory has run out.
    MOSSFEN_RUN_IN_CHILD();

    WorkingDirectory wd;
    writeFixture(QStringLiteral("CsvDataBase/big.csv"), typesCache(100000));
    writeFixture(QStringLiteral("CsvDataBase/small.csv"), typesCache(2));
    MossfenEditor editor(true);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    DialogAnswerer answerer;
    answerer.press(QMessageBox::Ok);
    StdoutCapture output;

    // The big file's records fit into the room left, its table rows do not.
    const rlim_t room = 192 * 1024 * 1024;
    const AddressSpaceLimit limit(room);
    QVERIFY(limit.isSet());
    QVERIFY(limit.limit() > room);

    QTableWidget* table = editor.ui().xmlTable;
    QSignalSpy inserted(table->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(table->model(), &QAbstractItemModel::rowsRemoved);
    catalogueFixture::box(editor, QStringLiteral("big.csv"))->setChecked(true);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.last().title, QStringLiteral("An error occurred"));
    QVERIFY2(answerer.last().detailedText.endsWith(QStringLiteral("std::bad_alloc")),
             qPrintable(answerer.last().detailedText));
    QVERIFY(output.text().startsWith("Uncaught exception:\n std::bad_alloc"));
    // The room for the rows was asked for before the table got any: the
    // table is as it was, and the editor goes on.
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(removed.size(), 0);
    QCOMPARE(table->rowCount(), 0);
    QVERIFY(editor.showXmlDataToTable().visible_content().isEmpty());
    catalogueFixture::box(editor, QStringLiteral("small.csv"))->setChecked(true);
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("Type_1"));
    QCOMPARE(answerer.unexpectedDialogs(), 0);
}

QTEST_MAIN(OutOfMemoryTest)
#include "tst_outOfMemory.moc"
