// The selected price item: the detail panel and its write-back, the side
// tables, attaching and detaching, and the value forms of the fields.
#include "core/priceFields.h"
#include "priceItemFixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>
#include <QSet>
#include <QSpinBox>
#include <memory>

namespace {

// A snapshot of the four detail widgets. The prices are kept as the fields' text, because a field
// can show text that is no number, such as "" or "[1]". Braced initialisers fill the members in
// this order, so swapping the two price members would still compile and silently exchange them in
// panelOf and in the data rows.
struct Panel {
    QString buyPrice;
    QString sellPrice;
    int quantity;
    bool premium;
};

Panel panelOf(Ui_MainWindow& ui) {
    return {ui.buyPrice->text(), ui.sellPrice->text(), ui.quantityValue->value(),
            ui.isPremium->isChecked()};
}

// Sets the panel while nothing is selected, so nothing is stored.
void setPanel(Ui_MainWindow& ui, const Panel& panel) {
    ui.buyPrice->setText(panel.buyPrice);
    ui.sellPrice->setText(panel.sellPrice);
    // The spin box clamps what it is given, so a data row has to name a quantity inside its range;
    // quantityOutOfRange shows 100 as the upper end.
    ui.quantityValue->setValue(panel.quantity);
    ui.isPremium->setChecked(panel.premium);
}

// Replaces the field's text the way a user does: select all, then type.
void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    // With the whole text selected, the first typed character replaces it in a single edit. Typing
    // "250" over "1" passes through "2", "25" and "250", and the field is not empty in between.
    field->selectAll();
    // An empty text would send no key and leave the selected text standing, so emptying the field
    // takes a Backspace on the selection.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

// Types one character as a key press would: ASCII through its key, other
// characters (a locale's own separator) as the text of a key event.
void typeCharacter(QLineEdit* field, QChar character) {
    // QChar::toLatin1 gives 0 for a character beyond Latin-1, such as a Persian digit, so those
    // characters have to travel as the event's text instead of as a key.
    if (character.unicode() < 0x80)
        QTest::keyClick(field, character.toLatin1());
    else
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
}

// Pastes `text` over the field's whole text, as Ctrl+V does.
void pasteInto(QLineEdit* field, const QString& text) {
    // The paste travels through the clipboard and replaces what was there. It reaches the field as
    // one edit, so the validator judges the whole text at once, whereas typed characters are
    // judged one by one.
    QGuiApplication::clipboard()->setText(text);
    field->setFocus();
    field->selectAll();
    QTest::keySequence(field, QKeySequence::Paste);
}

// Why the stored price is not what the field's text stands for, or nothing
// when it is: the emptied field stands for its placeholder 0, a lone sign
// for the price from before it was typed (`before`), any other text for the
// whole number it reads as. Text that reads as no number stands for nothing
// the record could hold.
QString disagreement(const QString& text, const RecordObject& price, const RecordObject& before) {
    // Stays empty when the text reads as no price. The emptied field and the lone signs are tested
    // first because priceFromText gives no value for them, although each has a meaning of its own
    // while a user is typing.
    std::optional<RecordObject> meant;
    if (text.isEmpty())
        meant = RecordObject(0);
    else if (text == QLatin1String("-") || text == QLatin1String("+"))
        meant = before;
    else
        meant = priceFields::priceFromText(text);
    // This must come before the comparison, which dereferences `meant`. A field left showing
    // "1,500" ends here.
    if (!meant)
        return QStringLiteral("the field shows \"%1\", which is no price").arg(text);
    // With "15" in the field and 1 in the record this reports the mismatch; with a lone "-" in the
    // field and 1 both before and now, the two agree.
    if (!recordObject::sameValue(price, *meant)) {
        return QStringLiteral("the field shows \"%1\" but the record holds %2")
            .arg(text, QString::fromStdString(price.dump()));
    }
    // An empty string means agreement; the callers test it with isEmpty and otherwise print it as
    // the reason of the failure.
    return QString();
}

// `pattern` with each '_' replaced by `separator`.
QString separated(const char* pattern, const QString& separator) {
    // "9_999_999_999" with "," becomes "9,999,999,999". A pattern without '_', such as "1500",
    // comes back unchanged whatever the separator is.
    return QString::fromLatin1(pattern).replace(QLatin1Char('_'), separator);
}

// A "locale" column with a row for every locale Qt knows, each under its
// own name.
void addEveryLocale() {
    QTest::addColumn<QLocale>("locale");
    QSet<QString> names;
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyCountry)) {
        // QLocale::name() gives language and country but not the script, so locales that differ
        // just in script, such as Serbian in Cyrillic and in Latin letters, share a name. The
        // first one met gets the row and the later ones are skipped.
        if (!names.contains(locale.name())) {
            names.insert(locale.name());
            QTest::newRow(qPrintable(locale.name())) << locale;
        }
    }
}

// Sets the default locale while it lives: the price validator of an editor
// built meanwhile reads numbers in it.
class DefaultLocale {
public:
    // m_saved is initialised before this body runs, so it still receives the default that was in
    // force earlier. Saving it after setDefault would store the new locale and make the destructor
    // restore nothing.
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    // Runs also when a failed check returns early from the test, so the next test starts from the
    // old default. The tests declare this object before their editor or validator, which are
    // therefore destroyed first.
    ~DefaultLocale() { QLocale::setDefault(m_saved); }
    // A copy would restore the saved locale at its own end, while the first object still counts on
    // the changed default.
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    // A default-constructed QLocale takes on the current default locale, which is how the old one
    // is captured without an explicit call.
    QLocale m_saved;
};

} // namespace

// Lets QtTest carry a Panel in a data column and QFETCH read it back. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Panel)

class TestPriceItemDetails : public QObject {
    Q_OBJECT

private slots:
    // QtTest pairs a slot with the one of the same name ending in _data: that one builds the
    // table, and the test then runs once for each row. Both names have to change together, or the
    // QFETCH calls find no columns.
    void priceText_data();
    void priceText();
    void priceFromText_data();
    void priceFromText();
    void quantityNumber_data();
    void quantityNumber();

    void firstClickKeepsTheCreatedKinds();
    void quantityOfOneBecomesAnIntegerOnlyWhenTheSpinBoxMoves();
    void quantityOutOfRange();
    void showingWritesBackOnlyWhatChanged_data();
    void showingWritesBackOnlyWhatChanged();
    void typingIntoThePriceFields();
    void priceValidatorRefusesGroupSeparators_data();
    void priceValidatorRefusesGroupSeparators();
    void priceFieldShowsWhatTheRecordHolds_data();
    void priceFieldShowsWhatTheRecordHolds();
    void priceFieldTakesEveryScriptsDigits_data();
    void priceFieldTakesEveryScriptsDigits();
    void priceValidatorLetsStandOnlyNumbers_data();
    void priceValidatorLetsStandOnlyNumbers();
    void emptiedPriceIsTheIntegerZero();
    void checkBoxAndSpinBoxStore();
    void editsWithoutSelectionStoreNothing();
    void theEmptyNameCanBeShownButNotEdited();
    void rowWithoutRecordClearsThePanel();
    void attachingAppendsEntriesAndRows();
    void detachingRemovesTheRowsOwnName();
    void deletedSelectionMakesButtonsDoNothing();
    void sideTableClickSwitchesTheEditedRecord();
    void sideTableClickAppendsMissingKeys();
    void sideTableClickWithoutValidSelectionDoesNothing();
    void vehicleRecordHasNoOptionalList();
};

// The "value" column is JSON text, so its notation fixes the kind: 1 is an integer, 5.0 a fraction
// and "7" in quotes a text. Texts are shown without their quotes, so the number 7 and the text "7"
// look alike in the field; showingWritesBackOnlyWhatChanged covers what that means for the record.
void TestPriceItemDetails::priceText_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer") << QByteArray("1") << "1";
    QTest::newRow("negative") << QByteArray("-42") << "-42";
    // This row and the next are the two ends of the 64-bit integers, 2^64-1 and -2^63. Going
    // through a double would lose their last digits.
    QTest::newRow("large unsigned") << QByteArray("18446744073709551615") << "18446744073709551615";
    QTest::newRow("smallest signed")
        << QByteArray("-9223372036854775808") << "-9223372036854775808";
    QTest::newRow("fraction") << QByteArray("2.5") << "2.5";
    // The fraction keeps its ".0", so the text does not read as a whole number and showing such a
    // price does not turn it into an integer.
    QTest::newRow("whole fraction") << QByteArray("5.0") << "5.0";
    QTest::newRow("large fraction") << QByteArray("1e16") << "1e+16";
    QTest::newRow("NaN") << QByteArray("NaN") << "NaN";
    QTest::newRow("text") << QByteArray(R"("12 Euro")") << "12 Euro";
    QTest::newRow("text of digits") << QByteArray(R"("7")") << "7";
    QTest::newRow("boolean") << QByteArray("true") << "true";
    QTest::newRow("null") << QByteArray("null") << "null";
    QTest::newRow("list") << QByteArray("[1, \"a\"]") << "[1,\"a\"]";
    QTest::newRow("object") << QByteArray(R"({"a": 1})") << R"({"a":1})";
}

void TestPriceItemDetails::priceText() {
    QFETCH(QByteArray, value);
    QFETCH(QString, text);
    QCOMPARE(priceFields::priceText(jsonReader::read(value)), text);
}

void TestPriceItemDetails::priceFromText_data() {
    QTest::addColumn<QString>("text");
    // An empty array can mark "no number" because no JSON value has an empty text.
    QTest::addColumn<QByteArray>("value"); // empty: no whole number
    QTest::newRow("digits") << "15" << QByteArray("15");
    QTest::newRow("plus") << "+15" << QByteArray("15");
    QTest::newRow("minus") << "-5" << QByteArray("-5");
    // The sign of zero is dropped: the result is the plain integer 0, not a fraction -0.0.
    QTest::newRow("minus zero") << "-0" << QByteArray("0");
    QTest::newRow("leading zeros") << "007" << QByteArray("7");
    // Prices are converted in 64 bits, although the field's QIntValidator has 32-bit bounds. The
    // field can hold such a text because the validator calls it Intermediate and does not refuse
    // it.
    QTest::newRow("beyond 32 bits") << "9999999999" << QByteArray("9999999999");
    QTest::newRow("smallest signed")
        << "-9223372036854775808" << QByteArray("-9223372036854775808");
    QTest::newRow("largest unsigned")
        << "18446744073709551615" << QByteArray("18446744073709551615");
    // One more than 2^64-1. A price out of range yields no value at all, unlike quantityNumber,
    // which clamps to the nearest end.
    QTest::newRow("beyond unsigned") << "18446744073709551616" << QByteArray();
    QTest::newRow("below signed") << "-9223372036854775809" << QByteArray();
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("lone minus") << "-" << QByteArray();
    QTest::newRow("lone plus") << "+" << QByteArray();
    QTest::newRow("group separator") << "1,000" << QByteArray();
    QTest::newRow("fraction") << "2.5" << QByteArray();
    QTest::newRow("blank") << " 5" << QByteArray();
    QTest::newRow("two signs") << "--5" << QByteArray();
    // Digits and signs of other scripts read as their ASCII forms.
    QTest::newRow("arabic-indic digit") << QString::fromUtf8("\u0665") << QByteArray("5");
    QTest::newRow("minus sign") << QString::fromUtf8("\u22125") << QByteArray("-5");
    // U+00BD is the fraction one half: a numeric character but no decimal digit, so the whole text
    // is refused and not cut down to 5.
    QTest::newRow("other character") << QString::fromUtf8("5\u00BD") << QByteArray();
}

void TestPriceItemDetails::priceFromText() {
    QFETCH(QString, text);
    QFETCH(QByteArray, value);
    const std::optional<RecordObject> price = priceFields::priceFromText(text);
    // Presence is compared first, so a missing price fails here and is not dereferenced below.
    QCOMPARE(price.has_value(), !value.isEmpty());
    if (price) {
        // The result has to be of an integer kind whatever its size; that includes
        // 18446744073709551615, which fits just the unsigned type.
        QVERIFY(price->is_number_integer());
        QCOMPARE_RECORD(*price, jsonReader::read(value));
    }
}

// The "number" column counts only where "hasNumber" is true; the 0 in the other rows is a filler
// that the test does not compare.
void TestPriceItemDetails::quantityNumber_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("hasNumber");
    QTest::addColumn<qint64>("number");
    QTest::newRow("integer") << QByteArray("250") << true << qint64(250);
    QTest::newRow("fraction one") << QByteArray("1.0") << true << qint64(1);
    // Fractions are cut toward zero: 3.9 gives 3, and -2.7 in the next row gives -2, where
    // rounding down would give -3.
    QTest::newRow("fraction truncated") << QByteArray("3.9") << true << qint64(3);
    QTest::newRow("negative truncated") << QByteArray("-2.7") << true << qint64(-2);
    // Values beyond qint64 settle at its nearest end. Converting such a double directly would be
    // undefined behaviour in C++, so the clamping has to come before the cast.
    QTest::newRow("huge fraction")
        << QByteArray("1e300") << true << std::numeric_limits<qint64>::max();
    QTest::newRow("huge negative")
        << QByteArray("-1e300") << true << std::numeric_limits<qint64>::min();
    QTest::newRow("large unsigned")
        << QByteArray("18446744073709551615") << true << std::numeric_limits<qint64>::max();
    // A text counts when it is a whole number, with or without a sign, and a huge one is clamped
    // like a number. "2.5" as text is refused, although the number 3.9 is accepted and truncated.
    QTest::newRow("text digits") << QByteArray(R"("12")") << true << qint64(12);
    QTest::newRow("text signed") << QByteArray(R"("-3")") << true << qint64(-3);
    QTest::newRow("text huge") << QByteArray(R"("99999999999999999999999")") << true
                               << std::numeric_limits<qint64>::max();
    QTest::newRow("text word") << QByteArray(R"("five")") << false << qint64(0);
    QTest::newRow("text fraction") << QByteArray(R"("2.5")") << false << qint64(0);
    QTest::newRow("boolean") << QByteArray("true") << false << qint64(0);
    QTest::newRow("null") << QByteArray("null") << false << qint64(0);
    QTest::newRow("list") << QByteArray("[5]") << false << qint64(0);
    // NaN and Infinity have no integer to settle at and yield no value, whereas 1e300 is finite
    // and is clamped.
    QTest::newRow("NaN") << QByteArray("NaN") << false << qint64(0);
    QTest::newRow("Infinity") << QByteArray("Infinity") << false << qint64(0);
}

void TestPriceItemDetails::quantityNumber() {
    QFETCH(QByteArray, value);
    QFETCH(bool, hasNumber);
    QFETCH(qint64, number);
    const std::optional<qint64> result = priceFields::quantityNumber(jsonReader::read(value));
    QCOMPARE(result.has_value(), hasNumber);
    if (result)
        QCOMPARE(*result, number);
}

// A created record holds the integer 1 for both prices but the fraction 1.0 for the quantity.
// Selecting it must not change these kinds: the price texts read back as the same integers, and
// the spin box already stands at 1, so it reports no change and nothing is stored over the 1.0.
void TestPriceItemDetails::firstClickKeepsTheCreatedKinds() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A")});
    // A copy taken before the click, to compare the whole record with afterwards.
    const RecordObject before = e.record(QStringLiteral("A"));
    clickCell(e.ui().uniqueNameTable, 0);
    QCOMPARE(*e.controller().selectedItem(), QStringLiteral("A"));
    const Panel panel = panelOf(e.ui());
    QCOMPARE(panel.buyPrice, QStringLiteral("1"));
    QCOMPARE(panel.sellPrice, QStringLiteral("1"));
    QCOMPARE(panel.quantity, 1);
    QVERIFY(!panel.premium);
    QCOMPARE_RECORD(e.record(QStringLiteral("A")), before);
    // The kinds are checked on their own, so that a 1.0 silently turned into 1 is noticed even
    // where the two count as equal numbers.
    QVERIFY(e.record(QStringLiteral("A"))["quantity"].is_number_float());
    QVERIFY(e.record(QStringLiteral("A"))["buyPrice"].is_number_integer());
}

// QSpinBox signals a value only when it differs from the one shown. Moving from 5 to 1 while B is
// being shown therefore stores an integer 1 in B, while C, shown with the box already at 1, keeps
// the 1.0 it was created with.
void TestPriceItemDetails::quantityOfOneBecomesAnIntegerOnlyWhenTheSpinBoxMoves() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    clickCell(e.ui().uniqueNameTable, 0);
    e.ui().quantityValue->setValue(5);
    QCOMPARE_RECORD(e.record(QStringLiteral("A"))["quantity"], parsed("5"));
    // The new selection has to be in place before the widgets are filled: the box's move from 5 to
    // 1 is stored in the selected record, and that must be B by then.
    clickCell(e.ui().uniqueNameTable, 1);
    QCOMPARE(e.ui().quantityValue->value(), 1);
    QCOMPARE_RECORD(e.record(QStringLiteral("B"))["quantity"], parsed("1")); // the integer now
    QVERIFY(e.record(QStringLiteral("B"))["quantity"].is_number_integer());
    clickCell(e.ui().uniqueNameTable, 2);
    QVERIFY(e.record(QStringLiteral("C"))["quantity"]
                .is_number_float()); // the spin box already showed 1
}

void TestPriceItemDetails::quantityOutOfRange() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A")});
    // Put into the store directly, because the spin box could not produce 250.
    e.store().insertOrAssign(QStringLiteral("Q"), parsed(R"({"uniqueName": "Q", "quantity": 250,
        "attachmentUniqueNames": [], "optionalAttachmentUniqueNames": []})"));
    e.controller().insertItemToTable(QStringLiteral("Q"));
    clickCell(e.ui().uniqueNameTable, 0);
    // Moves the box away from 100. Showing Q then takes it from 5 to 100, the clamped form of 250,
    // and this change is written back over the 250.
    e.ui().quantityValue->setValue(5);
    clickCell(e.ui().uniqueNameTable, 1);
    QCOMPARE(e.ui().quantityValue->value(), 100);
    QCOMPARE_RECORD(e.record(QStringLiteral("Q"))["quantity"], parsed("100"));

    (*e.store().find(QStringLiteral("Q")))["quantity"] = 250;
    clickCell(e.ui().uniqueNameTable, 0);
    // Now the box stands at 100 beforehand. The 250 is clamped to the value already shown, no
    // change is signalled and the record keeps its 250.
    e.ui().quantityValue->setValue(100);
    clickCell(e.ui().uniqueNameTable, 1);
    QCOMPARE(e.ui().quantityValue->value(), 100);
    QCOMPARE_RECORD(e.record(QStringLiteral("Q"))["quantity"], parsed("250"));
}

// Each row gives the widgets before the click, the stored record, the widgets after it and the
// record after it. A key is rewritten when its widget changes and the stored value has a form the
// widget can show; a value already shown, or one the widget cannot represent, stays as it is.
void TestPriceItemDetails::showingWritesBackOnlyWhatChanged_data() {
    QTest::addColumn<Panel>("before");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<Panel>("shown");
    QTest::addColumn<QByteArray>("after");

    // The price fields start empty, so showing a non-empty price changes the text and sets off the
    // write-back.
    const Panel blank{QStringLiteral(""), QStringLiteral(""), 1, false};
    // "+8" stays in the field with its sign, while the record receives the number 8.
    QTest::newRow("text prices that read as numbers")
        << blank << QByteArray(R"({"buyPrice": "7", "sellPrice": "+8"})")
        << Panel{QStringLiteral("7"), QStringLiteral("+8"), 1, false}
        << QByteArray(R"({"buyPrice": 7, "sellPrice": 8})");
    // The buy field already shows 7, so setting it again changes nothing and the record keeps its
    // text "7". The sell field goes from empty to 3 and stores the same 3 again.
    QTest::newRow("text price already shown stays text")
        << Panel{QStringLiteral("7"), QStringLiteral(""), 1, false}
        << QByteArray(R"({"buyPrice": "7", "sellPrice": 3})")
        << Panel{QStringLiteral("7"), QStringLiteral("3"), 1, false}
        << QByteArray(R"({"buyPrice": "7", "sellPrice": 3})");
    // "2.5" and "[1]" do change the fields but read as no whole number, so nothing is stored. The
    // quantity `true` gives no number either, and the spin box shows 1 for it.
    QTest::newRow("fractional and other kinds stay")
        << blank
        << QByteArray(
               R"({"buyPrice": 2.5, "sellPrice": [1], "quantity": true, "isPremium": "yes"})")
        << Panel{QStringLiteral("2.5"), QStringLiteral("[1]"), 1, false}
        << QByteArray(
               R"({"buyPrice": 2.5, "sellPrice": [1], "quantity": true, "isPremium": "yes"})");
    // The spin box drops from 9 to 1 and the check box is cleared, yet "many" and 1 stay in the
    // record: a fallback shown for an unusable value must not replace that value.
    QTest::newRow("unrepresentable values stay while the widgets move")
        << Panel{QStringLiteral("4"), QStringLiteral("4"), 9, true}
        << QByteArray(R"({"buyPrice": null, "sellPrice": {"a": 1}, "quantity": "many",
                          "isPremium": 1})")
        << Panel{QStringLiteral("null"), QStringLiteral("{\"a\":1}"), 1, false}
        << QByteArray(R"({"buyPrice": null, "sellPrice": {"a": 1}, "quantity": "many",
                          "isPremium": 1})");
    QTest::newRow("quantity forms") << Panel{QStringLiteral("1"), QStringLiteral("1"), 7, false}
                                    << QByteArray(R"({"buyPrice": 1, "sellPrice": 1,
                                                      "quantity": "12"})")
                                    << Panel{QStringLiteral("1"), QStringLiteral("1"), 12, false}
                                    << QByteArray(R"({"buyPrice": 1, "sellPrice": 1,
                                                      "quantity": 12})");
    // 3.9 is shown as 3. The box moved from 7 to get there, so the truncated integer 3 replaces
    // the fraction in the record.
    QTest::newRow("quantity truncated") << Panel{QStringLiteral("1"), QStringLiteral("1"), 7, false}
                                        << QByteArray(R"({"buyPrice": 1, "sellPrice": 1,
                                                          "quantity": 3.9})")
                                        << Panel{QStringLiteral("1"), QStringLiteral("1"), 3, false}
                                        << QByteArray(R"({"buyPrice": 1, "sellPrice": 1,
                                                          "quantity": 3})");
    // -2.5 is truncated to -2 and raised to 1, the spin box's lower end. The box already shows 1,
    // so no change is signalled and the -2.5 survives.
    QTest::newRow("negative quantity with the spin box at 1")
        << Panel{QStringLiteral("1"), QStringLiteral("1"), 1, false}
        << QByteArray(R"({"buyPrice": 1, "sellPrice": 1, "quantity": -2.5})")
        << Panel{QStringLiteral("1"), QStringLiteral("1"), 1, false}
        << QByteArray(R"({"buyPrice": 1, "sellPrice": 1, "quantity": -2.5})");
    // An absent key is treated differently from an unusable value: buyPrice, quantity and
    // isPremium are added because their widgets move. The sell field already shows 0, so sellPrice
    // stays absent.
    QTest::newRow("absent keys appended when their widget changes")
        << Panel{QStringLiteral("5"), QStringLiteral("0"), 4, true} << QByteArray("{}")
        << Panel{QStringLiteral("0"), QStringLiteral("0"), 1, false}
        << QByteArray(R"({"buyPrice": 0, "quantity": 1, "isPremium": false})");
    QTest::newRow("absent keys with the widgets at their defaults")
        << Panel{QStringLiteral("0"), QStringLiteral("0"), 1, false} << QByteArray("{}")
        << Panel{QStringLiteral("0"), QStringLiteral("0"), 1, false} << QByteArray("{}");
    // 1500.0 is shown with its ".0", reads as no whole number and stays a fraction. The quantity
    // is added since the box moves from 5 to 1, but isPremium is not, as the check box was already
    // clear.
    QTest::newRow("four-key vehicle record")
        << Panel{QStringLiteral("1"), QStringLiteral("1"), 5, false}
        << QByteArray(R"({"unique_name": "R", "sellPrice": 1500.0, "buyPrice": 2000,
                          "attachmentUniqueNames": ["W", "W"]})")
        << Panel{QStringLiteral("2000"), QStringLiteral("1500.0"), 1, false}
        << QByteArray(R"({"unique_name": "R", "sellPrice": 1500.0, "buyPrice": 2000,
                          "attachmentUniqueNames": ["W", "W"], "quantity": 1})");
}

void TestPriceItemDetails::showingWritesBackOnlyWhatChanged() {
    QFETCH(Panel, before);
    QFETCH(QByteArray, record);
    QFETCH(Panel, shown);
    QFETCH(QByteArray, after);

    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.store().insertOrAssign(QStringLiteral("R"), jsonReader::read(record));
    e.controller().insertItemToTable(QStringLiteral("R"));
    // Has to happen before the click, while no record is selected; the check that follows confirms
    // that the preparation left the record alone.
    setPanel(e.ui(), before);
    QCOMPARE_RECORD(e.record(QStringLiteral("R")),
                    jsonReader::read(record)); // nothing selected yet
    clickCell(e.ui().uniqueNameTable, 0);
    const Panel panel = panelOf(e.ui());
    QCOMPARE(panel.buyPrice, shown.buyPrice);
    QCOMPARE(panel.sellPrice, shown.sellPrice);
    QCOMPARE(panel.quantity, shown.quantity);
    QCOMPARE(panel.premium, shown.premium);
    // Compares the whole record, so a key added without need fails the test as surely as a wrong
    // value.
    QCOMPARE_RECORD(e.record(QStringLiteral("R")), jsonReader::read(after));
    // The side tables are shown all the same.
    QCOMPARE(e.column0(e.ui().addAttachment),
             recordObject::textList(
                 recordObject::member(jsonReader::read(after), "attachmentUniqueNames")));
    // None of the rows' records has an optional list, so this table has to be empty.
    QCOMPARE(e.ui().addOptional->rowCount(), 0);
}

void TestPriceItemDetails::typingIntoThePriceFields() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A")});
    clickCell(e.ui().uniqueNameTable, 0);
    // The lone sign replaces the selected "1" but is no number yet, so the record keeps 1 until a
    // digit follows.
    typeInto(e.ui().buyPrice, QStringLiteral("-"));
    QCOMPARE(e.ui().buyPrice->text(), QStringLiteral("-"));
    QCOMPARE_RECORD(e.record(QStringLiteral("A"))["buyPrice"], parsed("1"));
    // Typed without typeInto, which would select the sign and replace it; here the 5 has to land
    // after it to make "-5".
    QTest::keyClicks(e.ui().buyPrice, QStringLiteral("5"));
    QCOMPARE_RECORD(e.record(QStringLiteral("A"))["buyPrice"], parsed("-5"));
    typeInto(e.ui().sellPrice, QStringLiteral("250"));
    QCOMPARE_RECORD(e.record(QStringLiteral("A"))["sellPrice"], parsed("250"));
    // Letters are refused by the validator.
    QTest::keyClicks(e.ui().sellPrice, QStringLiteral("x"));
    QCOMPARE(e.ui().sellPrice->text(), QStringLiteral("250"));
    QCOMPARE_RECORD(e.record(QStringLiteral("A"))["sellPrice"], parsed("250"));
}

void TestPriceItemDetails::priceValidatorRefusesGroupSeparators_data() {
    addEveryLocale();
}

void TestPriceItemDetails::priceValidatorRefusesGroupSeparators() {
    QFETCH(QLocale, locale);
    const DefaultLocale inLocale(locale);
    // Created without a parent, so the unique_ptr is its sole owner. It must be built after
    // inLocale, since it works in the default locale of that moment.
    const std::unique_ptr<QIntValidator> validator(UniqueNameItems::createPriceValidator(nullptr));
    QCOMPARE(validator->bottom(), std::numeric_limits<int>::min());
    QCOMPARE(validator->top(), std::numeric_limits<int>::max());
    // The text is taken by value because validate() receives it by non-const reference and may
    // change it. The position is the end of the text, where the cursor stands after typing.
    const auto state = [&validator](QString text) {
        auto position = static_cast<int>(text.size());
        return validator->validate(text, position);
    };
    // The locale's own group separator plus the common ones, so that "1.500" is refused also where
    // the point does not group digits.
    const QString separators[] = {locale.groupSeparator(), QStringLiteral(","), QStringLiteral("."),
                                  QStringLiteral(" "), QStringLiteral("\u00a0")};
    for (const QString& separator : separators) {
        // The separator stands in the middle, first, last, after a sign and repeated, because a
        // number parser may tolerate it in one of these places and not in another.
        for (const char* pattern : {"1_500", "_1500", "1500_", "-1_500", "9_999_999_999"}) {
            const QString text = separated(pattern, separator);
            QVERIFY2(state(text) == QValidator::Invalid, qPrintable(text));
        }
    }
    // What the fields take as before: digits, a sign alone while typing, ten
    // digits beyond 32 bits while typing, the emptied field.
    QCOMPARE(state(QStringLiteral("1500")), QValidator::Acceptable);
    QCOMPARE(state(QStringLiteral("-15")), QValidator::Acceptable);
    QCOMPARE(state(QStringLiteral("-")), QValidator::Intermediate);
    QCOMPARE(state(QStringLiteral("+")), QValidator::Intermediate);
    // 9999999999 is above the upper bound 2147483647, yet the answer is Intermediate. A line edit
    // refuses just Invalid text, so the price can be typed in full.
    QCOMPARE(state(QStringLiteral("9999999999")), QValidator::Intermediate);
    QCOMPARE(state(QString()), QValidator::Intermediate);
}

// Six locales with twelve cases each give 72 rows. A separator typed among digits is dropped and
// the digits around it stay, so "1_500" ends as 1500. A pasted text is judged whole, so one
// separator refuses all of it and the field keeps the created price 1.
void TestPriceItemDetails::priceFieldShowsWhatTheRecordHolds_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("shown"); // the field's text at the end
    for (const char* name : {"C", "en_US", "de_DE", "fr_FR", "de_CH", "ar_EG"}) {
        const QString locale = QString::fromLatin1(name);
        // The separator differs by locale, for example "," in en_US and "." in de_DE, so the "own
        // separator" cases test another character from one locale to the next.
        const QString group = QLocale(locale).groupSeparator();
        struct Case {
            const char* what;
            const char* pattern; // '_' stands for the separator
            QString separator;
            bool paste;
            const char* shown;
        };
        // In "separator first" the refused key must leave the old "1" selected; if the selection
        // were lost, the digits would be added to it and not replace it.
        const Case cases[] = {
            {"comma", "1_500", QStringLiteral(","), false, "1500"},
            {"point", "1_500", QStringLiteral("."), false, "1500"},
            {"space", "1_500", QStringLiteral(" "), false, "1500"},
            {"no-break space", "1_500", QStringLiteral("\u00a0"), false, "1500"},
            {"own separator", "1_500", group, false, "1500"},
            {"separator first", "_1500", group, false, "1500"},
            {"separator last", "1500_", group, false, "1500"},
            {"after a sign", "-_1_5", group, false, "-15"},
            {"ten digits", "9_999_999_999", group, false, "9999999999"},
            {"pasted comma", "1_500", QStringLiteral(","), true, "1"},
            {"pasted own separator", "1_500", group, true, "1"},
            {"pasted digits", "1500", group, true, "1500"},
        };
        for (const Case& c : cases) {
            QTest::newRow(qPrintable(locale + QStringLiteral(": ") + QString::fromLatin1(c.what)))
                << locale << separated(c.pattern, c.separator) << c.paste
                << QString::fromLatin1(c.shown);
        }
    }
}

void TestPriceItemDetails::priceFieldShowsWhatTheRecordHolds() {
    QFETCH(QString, locale);
    QFETCH(QString, input);
    QFETCH(bool, paste);
    QFETCH(QString, shown);
    // The braces matter: with parentheses the line would be read as the declaration of a function
    // taking a QLocale, and the default locale would stay unchanged.
    const DefaultLocale inLocale{QLocale(locale)};
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A")});
    clickCell(e.ui().uniqueNameTable, 0);
    const std::pair<QLineEdit*, const char*> fields[] = {{e.ui().buyPrice, "buyPrice"},
                                                         {e.ui().sellPrice, "sellPrice"}};
    for (const auto& [field, key] : fields) {
        QCOMPARE(field->text(), QStringLiteral("1"));
        // Says whether field and record agree at this moment, naming the key on a mismatch. The
        // bindings are captured as `field = field` and `key = key` because C++17 does not let a
        // lambda capture structured bindings directly.
        const auto disagrees = [&e, field = field, key = key](const RecordObject& before) {
            const QString why =
                disagreement(field->text(), e.record(QStringLiteral("A"))[key], before);
            return why.isEmpty() ? QString()
                                 : QString::fromLatin1(key) + QStringLiteral(": ") + why;
        };
        if (paste) {
            const RecordObject before = e.record(QStringLiteral("A"))[key];
            pasteInto(field, input);
            const QString why = disagrees(before);
            QVERIFY2(why.isEmpty(), qPrintable(why));
        } else {
            field->setFocus();
            field->selectAll();
            // The agreement is checked after every key, so a state that is wrong just for a moment
            // is found too, and not only the end result.
            for (const QChar character : input) {
                // Read anew before each key, because a lone sign has to leave in place the price
                // that stood there right before it. For "-15" the record goes 1, 1, -1, -15.
                const RecordObject before = e.record(QStringLiteral("A"))[key];
                typeCharacter(field, character);
                const QString why = disagrees(before);
                QVERIFY2(why.isEmpty(), qPrintable(why));
            }
        }
        QCOMPARE(field->text(), shown);
        // Dereferencing is fine here because the "shown" text of every row reads as a whole
        // number.
        QCOMPARE_RECORD(e.record(QStringLiteral("A"))[key], *priceFields::priceFromText(shown));
    }
}

// The field keeps the digits in the script they were typed in, while the record receives the plain
// integer. That holds also for a script other than the locale's, as in the en_US row with an
// Arabic-Indic five.
void TestPriceItemDetails::priceFieldTakesEveryScriptsDigits_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown"); // the field's text at the end
    QTest::addColumn<qint64>("stored"); // the price the record holds then
    // The literals are decoded as UTF-8. Taking `stored` as qint64 turns the plain int arguments
    // into the column's type, which QtTest requires to match exactly.
    const auto row = [](const char* locale, const char* input, const char* shown, qint64 stored) {
        QTest::addRow("%s: %s", locale, input)
            << QString::fromLatin1(locale) << QString::fromUtf8(input) << QString::fromUtf8(shown)
            << stored;
    };
    row("fa_IR", "۱۵۰۰", "۱۵۰۰", 1500);
    row("ar_EG", "٢٥٠", "٢٥٠", 250);
    row("bn_BD", "১২", "১২", 12);
    row("mr_IN", "१२", "१२", 12);
    row("ne_NP", "१०", "१०", 10);
    row("my_MM", "၁၂", "၁၂", 12);
    row("C", "−5", "−5", -5);
    row("en_US", "−5", "−5", -5);
    row("en_US", "٥", "٥", 5);
    row("ja_JP", "１２", "１２", 12);
    // The input begins with an invisible direction mark ahead of the minus sign. It has to be
    // accepted and kept in the field, yet must not disturb the number.
    row("fa_IR", "‎−۵", "‎−۵", -5);
    row("ar_EG", "؜-٥", "؜-٥", -5);
    // ASCII and Persian digits may be mixed in one number.
    row("fa_IR", "1۲", "1۲", 12);
    // Other characters outside ASCII stand for no number: refused.
    row("en_US", "1½", "1", 1);
    // The two literals join to an en dash followed by 5. The dash is no minus sign here: its key
    // is refused, and the 5 then replaces the selected 1.
    row("en_US",
        "–"
        "5",
        "5", 5);
    row("de_CH", "1’5", "15", 15);
}

void TestPriceItemDetails::priceFieldTakesEveryScriptsDigits() {
    // What the field shows is the number the record holds, typed one
    // character at a time and pasted whole.
    QFETCH(QString, locale);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(qint64, stored);
    const DefaultLocale inLocale{QLocale(locale)};
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A")});
    clickCell(e.ui().uniqueNameTable, 0);
    // Typing goes to the buy field and pasting to the sell field, so both start from the created
    // price 1 and the first pass cannot influence the second.
    for (const bool paste : {false, true}) {
        QLineEdit* field = paste ? e.ui().sellPrice : e.ui().buyPrice;
        const char* key = paste ? "sellPrice" : "buyPrice";
        if (paste) {
            pasteInto(field, input);
        } else {
            field->setFocus();
            field->selectAll();
            for (const QChar character : input)
                typeCharacter(field, character);
        }
        // Where "shown" differs from the input, at least one character is refused. Typing loses
        // just that character, but a paste is one edit and is refused whole: "1½" typed gives 1,
        // and pasted leaves the field untouched.
        if (paste && shown != input) {
            // A refused paste leaves the field as it was.
            QCOMPARE(field->text(), QStringLiteral("1"));
            QCOMPARE_RECORD(e.record(QStringLiteral("A"))[key], parsed("1"));
            continue;
        }
        QCOMPARE(field->text(), shown);
        QCOMPARE_RECORD(e.record(QStringLiteral("A"))[key], RecordObject(stored));
    }
}

void TestPriceItemDetails::priceValidatorLetsStandOnlyNumbers_data() {
    addEveryLocale();
}

void TestPriceItemDetails::priceValidatorLetsStandOnlyNumbers() {
    // In every locale, for the locale's own digits and signs, every decimal
    // digit Unicode knows and the dashes and minus signs: whatever the
    // validator accepts whole converts, to the number the locale reads in
    // it where Qt reads one.
    QFETCH(QLocale, locale);
    const DefaultLocale inLocale(locale);
    const std::unique_ptr<QIntValidator> validator(UniqueNameItems::createPriceValidator(nullptr));
    // The locale's signs are taken as whole strings, since a sign may consist of a direction mark
    // and the sign itself.
    QStringList pieces{locale.negativeSign(), locale.positiveSign(), QString(locale.zeroDigit())};
    // Starts behind ASCII and ends with the last code point that fits one QChar, so no surrogate
    // pairs have to be built.
    for (uint c = 0x80; c < 0x10000; ++c) {
        const QChar::Category category = QChar::category(c);
        // The three code points named singly are the minus sign and two plus signs. Unicode files
        // them under mathematical symbols, so the categories tested here would miss them.
        if (category == QChar::Number_DecimalDigit || category == QChar::Punctuation_Dash ||
            category == QChar::Other_Format || c == 0x2212 || c == 0xFE62 || c == 0xFF0B)
            pieces << QString(QChar(static_cast<ushort>(c)));
    }
    for (const QString& piece : qAsConst(pieces)) {
        // Each piece stands before a digit, between two digits and doubled. For "-" that makes
        // "-5", "1-2" and "--7".
        for (const QString& text :
             {piece + QStringLiteral("5"), QStringLiteral("1") + piece + QStringLiteral("2"),
              piece + piece + QStringLiteral("7")}) {
            // validate() may alter its argument, so it works on a copy and the untouched text is
            // converted below.
            QString checked = text;
            auto position = static_cast<int>(checked.size());
            // Intermediate text is skipped: the rule under test is that whatever counts as a
            // complete number can also be stored.
            if (validator->validate(checked, position) != QValidator::Acceptable)
                continue;
            const std::optional<RecordObject> price = priceFields::priceFromText(text);
            QVERIFY2(price,
                     qPrintable(QStringLiteral("\"%1\" is accepted but is no price").arg(text)));
            bool read = false;
            // The locale's own parser serves as a second opinion. It may not read digits of
            // another script; then it is enough that the text converts, and there is no number to
            // compare with.
            const qlonglong number = locale.toLongLong(text, &read);
            if (read)
                QCOMPARE_RECORD(*price, RecordObject(qint64(number)));
        }
    }
}

void TestPriceItemDetails::emptiedPriceIsTheIntegerZero() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A"), QStringLiteral("B")});
    clickCell(e.ui().uniqueNameTable, 0);
    // The empty text makes typeInto press Backspace. The field stays visibly empty with its
    // placeholder, while the record already holds the integer 0.
    typeInto(e.ui().buyPrice, QString());
    QCOMPARE(e.ui().buyPrice->text(), QString());
    QCOMPARE(e.ui().buyPrice->placeholderText(), QStringLiteral("0"));
    QCOMPARE_RECORD(e.record(QStringLiteral("A"))["buyPrice"], parsed("0"));
    QVERIFY(e.record(QStringLiteral("A"))["buyPrice"].is_number_integer());
    // Shown again, the record keeps its integer 0.
    clickCell(e.ui().uniqueNameTable, 1);
    // Going to B and back makes the panel load A again. The field now shows the stored 0 as text,
    // where it was empty after the edit.
    clickCell(e.ui().uniqueNameTable, 0);
    QCOMPARE(e.ui().buyPrice->text(), QStringLiteral("0"));
    QCOMPARE_RECORD(e.record(QStringLiteral("A"))["buyPrice"], parsed("0"));
}

void TestPriceItemDetails::checkBoxAndSpinBoxStore() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A")});
    clickCell(e.ui().uniqueNameTable, 0);
    QTest::mouseClick(e.ui().isPremium, Qt::LeftButton);
    QCOMPARE_RECORD(e.record(QStringLiteral("A"))["isPremium"], parsed("true"));
    // 150 is clamped to 100 by the spin box before anything is stored, so the record receives 100.
    e.ui().quantityValue->setValue(150);
    QCOMPARE_RECORD(e.record(QStringLiteral("A"))["quantity"], parsed("100"));
    // Compares the complete record: beyond the two edited keys, all keep the values they were
    // created with.
    QCOMPARE_RECORD(e.record(QStringLiteral("A")),
                    parsed(R"({"uniqueName": "A", "type": "A", "quantity": 100,
        "sellPrice": 1, "buyPrice": 1, "isPremium": true, "attachmentUniqueNames": [],
        "optionalAttachmentUniqueNames": []})"));
}

void TestPriceItemDetails::editsWithoutSelectionStoreNothing() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A")});
    const RecordObject before = e.record(QStringLiteral("A"));
    typeInto(e.ui().buyPrice, QStringLiteral("9"));
    e.ui().quantityValue->setValue(9);
    QTest::mouseClick(e.ui().isPremium, Qt::LeftButton);
    // Column 1 of a main table row attaches that row's item to the selected record, column 2 adds
    // it to the optional list and column 3 deletes the item. Without a selection the first two
    // have no record to change, and no row may appear in the side table either.
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 0, 1));
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 0, 2));
    QCOMPARE_RECORD(e.record(QStringLiteral("A")), before);
    QCOMPARE(e.ui().addAttachment->rowCount(), 0);
}

// A record named "" can be selected and shown, but edits and buttons treat the empty name like no
// selection.
void TestPriceItemDetails::theEmptyNameCanBeShownButNotEdited() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral(""), QStringLiteral("B")});
    (*e.store().find(QStringLiteral("")))["buyPrice"] = 42;
    (*e.store().find(QStringLiteral("")))["attachmentUniqueNames"] = parsed(R"(["B"])");
    // Copied after the two direct changes above, so it holds the 42 and the list ["B"] that the
    // edits below must leave intact.
    const RecordObject before = e.record(QStringLiteral(""));
    clickCell(e.ui().uniqueNameTable, 0);
    QCOMPARE(e.ui().buyPrice->text(), QStringLiteral("42"));
    QCOMPARE(e.column0(e.ui().addAttachment), QStringList{QStringLiteral("B")});
    typeInto(e.ui().buyPrice, QStringLiteral("7"));
    // Tries both directions: attaching B from the main table, then detaching the B already listed.
    // Neither the record nor the side table's single row may change.
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 1, 1));
    QVERIFY(pressRowButton(e.ui().addAttachment, 0, 1));
    QCOMPARE_RECORD(e.record(QStringLiteral("")), before);
    QCOMPARE(e.ui().addAttachment->rowCount(), 1);
}

void TestPriceItemDetails::rowWithoutRecordClearsThePanel() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A")});
    // Adds a table row only; the store receives no record named Ghost.
    e.controller().insertItemToTable(QStringLiteral("Ghost"));
    clickCell(e.ui().uniqueNameTable, 0);
    // A is attached to itself so that the side table has a row to lose, and the next two edits
    // move the widgets away from their defaults. Without this the clearing could not be observed.
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 0, 1));
    e.ui().quantityValue->setValue(6);
    QTest::mouseClick(e.ui().isPremium, Qt::LeftButton);
    // Taken after A's edits. Clearing the panel moves the widgets again, and these changes must
    // not be stored in A, the record selected before.
    const RecordObject before = e.record(QStringLiteral("A"));
    clickCell(e.ui().uniqueNameTable, 1);
    QCOMPARE(*e.controller().selectedItem(), QStringLiteral("Ghost"));
    const Panel panel = panelOf(e.ui());
    QCOMPARE(panel.buyPrice, QString());
    QCOMPARE(panel.sellPrice, QString());
    QCOMPARE(panel.quantity, 1);
    QVERIFY(!panel.premium);
    QCOMPARE(e.ui().addAttachment->rowCount(), 0);
    QCOMPARE_RECORD(e.record(QStringLiteral("A")), before);
    // The click must not create a record for Ghost either, although the emptied widgets did
    // change.
    QCOMPARE(e.storeKeys(), QStringList{QStringLiteral("A")});
}

void TestPriceItemDetails::attachingAppendsEntriesAndRows() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A"), QStringLiteral("B")});
    clickCell(e.ui().uniqueNameTable, 0);
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 1, 1));
    // Pressed twice on purpose: the list accepts duplicates, and each press adds one entry and one
    // row.
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 1, 1));
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 0, 2)); // a record may list itself
    QCOMPARE_RECORD(e.record(QStringLiteral("A"))["attachmentUniqueNames"],
                    parsed(R"(["B", "B"])"));
    QCOMPARE_RECORD(e.record(QStringLiteral("A"))["optionalAttachmentUniqueNames"],
                    parsed(R"(["A"])"));
    QCOMPARE(e.column0(e.ui().addAttachment),
             (QStringList{QStringLiteral("B"), QStringLiteral("B")}));
    QCOMPARE(e.column0(e.ui().addOptional), QStringList{QStringLiteral("A")});
    QAbstractButton* button = rowButton(e.ui().addAttachment, 1, 1);
    QVERIFY(button);
    QVERIFY(!button->icon().isNull());

    // Either row's button removes the first occurrence; the table is rebuilt.
    QVERIFY(pressRowButton(e.ui().addAttachment, 1, 1));
    QCOMPARE_RECORD(e.record(QStringLiteral("A"))["attachmentUniqueNames"], parsed(R"(["B"])"));
    QCOMPARE(e.column0(e.ui().addAttachment), QStringList{QStringLiteral("B")});
    // The row must really be gone after the rebuild, not merely hidden, and no cell may stay
    // selected, since a selected side table cell stands for a record to switch to.
    QVERIFY(!e.ui().addAttachment->isRowHidden(0));
    QVERIFY(e.ui().addAttachment->selectedItems().isEmpty());
}

void TestPriceItemDetails::detachingRemovesTheRowsOwnName() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems(
        {QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")});
    *recordObject::member(*e.store().find(QStringLiteral("A")), "attachmentUniqueNames") =
        parsed(R"(["X", "Y", "Z"])");
    *recordObject::member(*e.store().find(QStringLiteral("A")), "optionalAttachmentUniqueNames") =
        parsed(R"(["Z", "Y"])");
    // The side tables are filled by this click, so the lists have to be in the store before it.
    clickCell(e.ui().uniqueNameTable, 0);
    QVERIFY(pressRowButton(e.ui().addAttachment, 0, 1));
    QCOMPARE_RECORD(e.record(QStringLiteral("A"))["attachmentUniqueNames"],
                    parsed(R"(["Y", "Z"])"));
    QCOMPARE(e.column0(e.ui().addAttachment),
             (QStringList{QStringLiteral("Y"), QStringLiteral("Z")}));
    // The two lists hold their names in different orders. Row 1 is Y here but Z in the attachment
    // table by now, so taking the name from the wrong table would remove Z and leave Y.
    QVERIFY(pressRowButton(e.ui().addOptional, 1, 1));
    QCOMPARE_RECORD(e.record(QStringLiteral("A"))["optionalAttachmentUniqueNames"],
                    parsed(R"(["Z"])"));
    QCOMPARE(e.column0(e.ui().addOptional), QStringList{QStringLiteral("Z")});
}

void TestPriceItemDetails::deletedSelectionMakesButtonsDoNothing() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A"), QStringLiteral("B")});
    clickCell(e.ui().uniqueNameTable, 0);
    // Deletes the selected item A. B moves up to row 0, which is why the next press on row 0 is
    // B's attach button.
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 0, 3));
    const RecordObject before = e.record(QStringLiteral("B"));
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 0, 1));
    typeInto(e.ui().sellPrice, QStringLiteral("3"));
    QCOMPARE_RECORD(e.record(QStringLiteral("B")), before);
    QCOMPARE(e.ui().addAttachment->rowCount(), 0);
    // The selection still names the deleted item. The edits above do nothing because no record is
    // found under that name, not because the selection was cleared.
    QCOMPARE(*e.controller().selectedItem(), QStringLiteral("A"));
}

void TestPriceItemDetails::sideTableClickSwitchesTheEditedRecord() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    clickCell(e.ui().uniqueNameTable, 0);
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 1, 1));
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 2, 1));
    (*e.store().find(QStringLiteral("B")))["sellPrice"] = 40;
    // A click in a side table selects the named item for editing: the panel now shows B, and later
    // edits go to B.
    clickCell(e.ui().addAttachment, 0);
    QCOMPARE(*e.controller().selectedItem(), QStringLiteral("B"));
    QCOMPARE(e.ui().sellPrice->text(), QStringLiteral("40"));
    typeInto(e.ui().sellPrice, QStringLiteral("77"));
    QCOMPARE_RECORD(e.record(QStringLiteral("B"))["sellPrice"], parsed("77"));
    QCOMPARE_RECORD(e.record(QStringLiteral("A"))["sellPrice"], parsed("1"));
    // The side table still shows A's list; "+Attachment" appends to B's.
    QCOMPARE(e.column0(e.ui().addAttachment),
             (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    // Row 0 of the main table is A, so A joins B's list. Its row is appended to the side table as
    // it stands, which from now on mixes A's two entries with one of B's.
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 0, 1));
    QCOMPARE_RECORD(e.record(QStringLiteral("B"))["attachmentUniqueNames"], parsed(R"(["A"])"));
    QCOMPARE(e.column0(e.ui().addAttachment),
             (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    // The "C" row's delete button: B's list lacks C, so nothing happens.
    QVERIFY(pressRowButton(e.ui().addAttachment, 1, 1));
    QCOMPARE_RECORD(e.record(QStringLiteral("A"))["attachmentUniqueNames"],
                    parsed(R"(["B", "C"])"));
    QCOMPARE(e.column0(e.ui().addAttachment),
             (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    // The "A" row's delete button removes A from B's list and shows B's list.
    QVERIFY(pressRowButton(e.ui().addAttachment, 2, 1));
    QCOMPARE_RECORD(e.record(QStringLiteral("B"))["attachmentUniqueNames"], parsed("[]"));
    // The successful removal rebuilds the table from the selected record. B's list is empty now,
    // so the rows that came from A's list vanish as well, although A still holds them.
    QCOMPARE(e.ui().addAttachment->rowCount(), 0);
    QCOMPARE(e.column0(e.ui().uniqueNameTable),
             (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
}

void TestPriceItemDetails::sideTableClickAppendsMissingKeys() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A")});
    // M and P are in the store but have no row in the main table, so a side table is the way to
    // select them here.
    e.store().insertOrAssign(QStringLiteral("M"), parsed(R"({"uniqueName": "M", "extra": 1,
        "attachmentUniqueNames": [], "optionalAttachmentUniqueNames": []})"));
    e.store().insertOrAssign(QStringLiteral("P"), parsed(R"({"uniqueName": "P", "buyPrice": 9,
        "attachmentUniqueNames": [], "optionalAttachmentUniqueNames": []})"));
    clickCell(e.ui().uniqueNameTable, 0);
    // Moves the spin box away from 1, so that showing M has a visible change to make.
    e.ui().quantityValue->setValue(3);
    (*e.store().find(QStringLiteral("A")))["optionalAttachmentUniqueNames"] =
        parsed(R"(["M", "P"])");
    // The list was changed directly in the store, so A has to be clicked again to load it into the
    // side table.
    clickCell(e.ui().uniqueNameTable, 0);
    // Selecting through a side table fills in all four panel keys that are missing, with false, 0,
    // 0 and 1. A click in the main table adds just those whose widget changes.
    clickCell(e.ui().addOptional, 0);
    QCOMPARE_RECORD(e.record(QStringLiteral("M")), parsed(R"({"uniqueName": "M", "extra": 1,
        "attachmentUniqueNames": [], "optionalAttachmentUniqueNames": [],
        "isPremium": false, "buyPrice": 0, "sellPrice": 0, "quantity": 1})"));
    const Panel panel = panelOf(e.ui());
    QCOMPARE(panel.buyPrice, QStringLiteral("0"));
    QCOMPARE(panel.quantity, 1);
    // P already has a buy price, which stays 9; the other three keys are added around it.
    clickCell(e.ui().addOptional, 1);
    QCOMPARE(*e.controller().selectedItem(), QStringLiteral("P"));
    QCOMPARE(e.ui().buyPrice->text(), QStringLiteral("9"));
    QCOMPARE_RECORD(e.record(QStringLiteral("P")), parsed(R"({"uniqueName": "P", "buyPrice": 9,
        "attachmentUniqueNames": [], "optionalAttachmentUniqueNames": [],
        "isPremium": false, "sellPrice": 0, "quantity": 1})"));
}

void TestPriceItemDetails::sideTableClickWithoutValidSelectionDoesNothing() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A"), QStringLiteral("B")});
    const RecordObject createdB = e.record(QStringLiteral("B"));
    QTableWidget* attachments = e.ui().addAttachment;
    clickCell(e.ui().uniqueNameTable, 0);
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 1, 1));
    // The row is added to the widget by hand, so it names an item that neither the store nor A's
    // list knows.
    attachments->insertRow(1);
    attachments->setItem(1, 0, new QTableWidgetItem(QStringLiteral("NoRecord")));

    // A name that is no price item.
    clickCell(attachments, 1);
    QCOMPARE(*e.controller().selectedItem(), QStringLiteral("A"));
    // A Ctrl+click that takes the only selected cell out of the selection.
    attachments->setCurrentCell(0, 0);
    clickCell(attachments, 0, 0, Qt::ControlModifier);
    // Confirms that the Ctrl+click really left nothing selected, so the check after it tests the
    // case meant here.
    QVERIFY(attachments->selectedItems().isEmpty());
    QCOMPARE(*e.controller().selectedItem(), QStringLiteral("A"));
    // A stale selection.
    e.store().remove(QStringLiteral("A"));
    // B's record exists, but the record of the current selection A is gone. The click then does
    // not switch, and B gains no keys from it.
    clickCell(attachments, 0);
    QCOMPARE(*e.controller().selectedItem(), QStringLiteral("A"));
    QCOMPARE_RECORD(e.record(QStringLiteral("B")), createdB);
}

void TestPriceItemDetails::vehicleRecordHasNoOptionalList() {
    PriceItemEditor e;
    QVERIFY(e.exposed());
    e.createItems({QStringLiteral("A")});
    const RecordObject vehicle = parsed(
        R"({"unique_name": "V", "sellPrice": 1, "buyPrice": 2, "attachmentUniqueNames": []})");
    e.store().insertOrAssign(QStringLiteral("V"), vehicle);
    e.controller().insertItemToTable(QStringLiteral("V"));
    clickCell(e.ui().uniqueNameTable, 1);
    // Column 2 adds to the optional list, which this record lacks. The press must neither show a
    // row nor create the key.
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 0, 2));
    QCOMPARE(e.ui().addOptional->rowCount(), 0);
    QVERIFY(!recordObject::member(e.record(QStringLiteral("V")), "optionalAttachmentUniqueNames"));
    // The attachment list does exist, so the same record still accepts an ordinary attachment.
    QVERIFY(pressRowButton(e.ui().uniqueNameTable, 0, 1));
    QCOMPARE_RECORD(e.record(QStringLiteral("V"))["attachmentUniqueNames"], parsed(R"(["A"])"));
}

QTEST_MAIN(TestPriceItemDetails)
#include "tst_priceItemDetails.moc"
