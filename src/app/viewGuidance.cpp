/*
 * Builds the help texts that stand in empty list and table views and attaches them to the main
 * window. The text functions turn a state, such as the findings of the latest mission load or a
 * search text, into finished wording and touch no widget. The install step gives three views a
 * callback that picks the text from the current row counts, the search fields and the loader, so
 * no hint text is stored. What remains is repainting: a hint may depend on another widget, so
 * signals from the file list, the search fields and the loader trigger an update of the views
 * concerned.
 */
#include "app/viewGuidance.h"

#include "app/loadFilesManager.h"
#include "base/platform.h"
#include "core/missionScan.h"
#include "ui_form.h"
#include "widgets/elidedNameTips.h"
#include "widgets/emptyViewHint.h"
#include "widgets/guard.h"

#include <QDir>
#include <algorithm>

namespace viewGuidance {

QString noCachedFilesHint() {
    return QStringLiteral("No types files cached yet.\n\n"
                          "Choose File \u203a Load MPMission and pick the mission folder. "
                          "An XML file counts as a types file when one of its first five "
                          "lines holds Prefix=\"types\", for example the comment "
                          "<!-- Prefix=\"types\" --> on line 2.");
}

namespace {

// "1 XML file", "12 XML files".
QString counted(int count, const char* one, const char* many) {
    // Only 1 takes the singular, so 0 reads as a plural. The L in %L1 formats the number by the
    // default locale, for example with its group separators.
    return QStringLiteral("%L1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

// The chosen folder as the hint names it: its own name in quotes (the
// whole path when it has no name of its own, as "/").
QString quotedFolder(const QString& folder) {
    // "/srv/mission" becomes "mission" in quotes, while "/" has an empty dirName() and is quoted
    // whole.
    const QString name = QDir(folder).dirName();
    return QStringLiteral("\"%1\"").arg(name.isEmpty() ? folder : name);
}

// `path` as one word of a POSIX shell: as it is when the shell takes every
// character of it literally, otherwise in single quotes; a leading "-"
// gets "./" before it, so that no command takes it for an option.
QString shellWord(QString path) {
    // This comes before the character test, so "-a.xml" becomes "./-a.xml", which then passes as
    // literal and stays unquoted.
    if (path.startsWith(QLatin1Char('-')))
        path.prepend(QStringLiteral("./"));
    // Only ASCII letters and digits count, so a space, a "$" or an accented letter puts the path
    // in quotes.
    const auto literal = [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               QStringLiteral("_./-+,:@%").contains(c);
    };
    // std::all_of is true for an empty range, so the empty path is tested separately; it has to
    // come out as '' to remain a word at all.
    if (!path.isEmpty() && std::all_of(path.begin(), path.end(), literal))
        return path;
    // Nothing can be escaped inside single quotes, so each one in the path closes the quoting,
    // adds an escaped quote and opens it again: it's.xml becomes 'it'\''s.xml'.
    return QLatin1Char('\'') + path.replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}

// The folders the walk could not reach, when there are any.
QString unreachableFolders(const missionScan::Findings& found) {
    // The text begins with a space because examinedFiles appends it directly to a finished
    // sentence.
    if (found.unreachableFolders == 0)
        return QString();
    return QStringLiteral(" %1 could not be examined: the path is longer than the system opens "
                          "(see the editor's output).")
        .arg(counted(found.unreachableFolders, "folder below it", "folders below it"));
}

// How many XML files the walk examined, and what they are.
QString examinedXmlFiles(const missionScan::Findings& found, const QString& folder) {
    // The three cases run from nothing found at all, through only files examined in earlier loads,
    // to at least one file examined now. The later tests rely on the earlier returns: past this
    // one, examined == 0 means that examinedBefore is above zero.
    if (found.examined == 0 && found.examinedBefore == 0) {
        return QStringLiteral("No XML file (name ending in .xml) was found in %1 or below it.")
            .arg(folder);
    }
    if (found.examined == 0) {
        return QStringLiteral("%1 in %2 had been examined earlier in this run.")
            .arg(found.examinedBefore == 1
                     ? QStringLiteral("The XML file")
                     : QStringLiteral("All %L1 XML files").arg(found.examinedBefore),
                 folder);
    }
    // Both values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a folder name containing "%2" would itself be taken for a marker.
    QString text = QStringLiteral("Examined %1 in %2")
                       .arg(counted(found.examined, "XML file", "XML files"), folder);
    if (found.examinedBefore > 0) {
        text += QStringLiteral("; %L1 more had been examined earlier in this run")
                    .arg(found.examinedBefore);
    }
    text += QLatin1Char('.');
    if (found.unreadable > 0) {
        text += QStringLiteral(" %L1 could not be read (see the editor's output).")
                    .arg(found.unreadable);
    }
    // The hint shows only while the file list is empty, so a marked file counted here did not make
    // it into the list.
    if (found.typesFiles > 0) {
        text += QStringLiteral(" %1 could not be converted (see the error report).")
                    .arg(counted(found.typesFiles, "marked types file", "marked types files"));
    } else if (found.unmarkedLists == 0 && found.examined > found.unreadable) {
        // Needs at least one file that could be read: with 3 examined and 3 unreadable nothing is
        // known about markers, with 3 and 2 the sentence appears.
        text += QStringLiteral(" None is marked with Prefix=\"types\" or holds an item type list.");
    }
    return text;
}

// What the walk saw: the XML files it examined and the folders it could
// not reach.
QString examinedFiles(const missionScan::Findings& found, const QString& folder) {
    return examinedXmlFiles(found, folder) + unreachableFolders(found);
}

// Without a POSIX shell to run the marking command in (Windows), the hint
// says where the marker goes, for a text editor such as Notepad.
QString markingAdvice(const QString& folder, const QString& list) {
    if (!platform::hasPosixShell()) {
        return QStringList{QStringLiteral("To mark one (see README), open it in a text editor; "
                                          "it is in %1:")
                               .arg(folder),
                           list, QStringLiteral("Add this line after its first line and save it:"),
                           QStringLiteral("<!-- Prefix=\"types\" -->")}
            .join(QLatin1Char('\n'));
    }
    // The three lines are pasted together: the second sets the shell variable f that
    // markingCommand reads. The path is quoted here once, and the command then uses it as "$f".
    return QStringList{
        QStringLiteral("To mark one (see README), run in a terminal in %1:").arg(folder),
        QStringLiteral("f=") + shellWord(list), markingCommand()}
        .join(QLatin1Char('\n'));
}

} // namespace

QString markingCommand() {
    return QStringLiteral("head -n 5 \"$f\" | grep -q 'Prefix=\"types\"' || sed -i.bak '1a <!-- "
                          "Prefix=\"types\" -->' \"$f\"");
}

QString loadFindingsHint(const missionScan::Findings& found) {
    const QString folder = quotedFolder(found.folder);
    const QString restartRule = QStringLiteral(
        "XML files examined earlier in this run are looked at again only after a restart.");
    QStringList paragraphs;
    paragraphs << (found.typesFiles > 0 ? QStringLiteral("No types file could be listed.")
                                        : QStringLiteral("No types file found."));
    // Without unmarked lists this entry is a paragraph of its own; otherwise the list names follow
    // it, one per line, in the same paragraph.
    QStringList lines{examinedFiles(found, folder)};
    if (found.unmarkedLists == 0) {
        paragraphs << lines.first();
        // Files skipped now call for the rule and the advice to restart. With none skipped but an
        // earlier load, the rule stands alone, and on a first load it is left out.
        if (found.examinedBefore > 0) {
            paragraphs << restartRule +
                              QStringLiteral(" To find a file marked since, restart the editor "
                                             "and load the folder again.");
        } else if (found.loadedBefore) {
            paragraphs << restartRule;
        }
        return paragraphs.join(QStringLiteral("\n\n"));
    }
    lines << QStringLiteral("Item type lists without the marker Prefix=\"types\":")
          << found.namedLists;
    // namedLists may hold fewer names than were counted: 12 lists with 5 named end in "and 7
    // more".
    if (found.unmarkedLists > found.namedLists.size())
        lines << QStringLiteral("and %L1 more").arg(found.unmarkedLists - found.namedLists.size());
    paragraphs << lines.join(QLatin1Char('\n'));
    // first() needs a non-empty list, so the scan has to name at least one list whenever
    // unmarkedLists is above zero.
    paragraphs << markingAdvice(folder, found.namedLists.first());
    // Marked now, a list is found only after a restart.
    paragraphs << QStringLiteral("Then restart the editor and load the folder again: ") +
                      (found.loadedBefore ? restartRule
                                          : QStringLiteral("a file is examined once per run."));
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString noMissionHint() {
    return QStringLiteral("The item types show here once a mission is loaded "
                          "(File \u203a Load MPMission).");
}

QString noListedFilesHint() {
    return QStringLiteral("The item types show here once a types file is listed on the left.");
}

QString noTypesHint() {
    return QStringLiteral("Check a types file on the left to list its item types.");
}

QString noTypeMatchesHint(const QString& search) {
    return QStringLiteral("No type name contains \"%1\".").arg(search);
}

QString noPriceItemsHint() {
    return QStringLiteral("No price items yet.\n\nDouble-click an item type, or use "
                          "Add Selected Items or Add all Items.");
}

QString noPriceItemMatchesHint(const QString& search) {
    return QStringLiteral("No price item name contains \"%1\".").arg(search);
}

} // namespace viewGuidance

namespace {

// True while the table has rows but the search hides all of them.
bool allRowsHidden(const QTableWidget* table) {
    // The row count is tested first because an empty table has 0 hidden of 0 rows and would
    // otherwise pass as a search without matches.
    return table->rowCount() > 0 &&
           table->verticalHeader()->hiddenSectionCount() == table->rowCount();
}

// Repaints `view` whenever `model` gains or loses rows, while the view lives.
void repaintOnRowChanges(QAbstractItemModel* model, QAbstractItemView* view) {
    // The update goes to the viewport, the widget an item view paints its contents on; updating
    // the view itself would not redraw them.
    const auto repaint = [view] { view->viewport()->update(); };
    guard::connect(model, &QAbstractItemModel::rowsInserted, view, repaint);
    guard::connect(model, &QAbstractItemModel::rowsRemoved, view, repaint);
    // Clearing a list widget resets its model without emitting rowsRemoved, so the reset needs its
    // own connection.
    guard::connect(model, &QAbstractItemModel::modelReset, view, repaint);
}

} // namespace

// The callbacks keep a reference to the loader and plain pointers to the widgets, so these must
// live as long as the hints can be asked for their text. Call it once per window, since each call
// creates new hint and tip objects.
void viewGuidance::install(Ui_MainWindow& ui, const LoadFilesManager& loader) {
    using namespace viewGuidance;
    QListWidget* files = ui.fileFilter;
    QTableWidget* types = ui.xmlTable;
    QTableWidget* priceItems = ui.uniqueNameTable;
    QLineEdit* typeSearch = ui.searchTypeName;
    QLineEdit* priceItemSearch = ui.searchUniqueName;

    new EmptyViewHint(files, [files, &loader] {
        if (files->count() > 0)
            return QString();
        // Until a load has left findings, the general instructions stand in for the report.
        return loader.lastLoad() ? loadFindingsHint(*loader.lastLoad()) : noCachedFilesHint();
    });
    // The order of the tests matters: a table whose rows are all hidden also has a row count above
    // zero, so the search case must come before the empty text for a filled table. After that the
    // file list decides whether to ask for a check mark or for a load.
    new EmptyViewHint(types, [files, types, typeSearch, &loader] {
        if (allRowsHidden(types))
            return noTypeMatchesHint(typeSearch->text());
        if (types->rowCount() > 0)
            return QString();
        if (files->count() > 0)
            return noTypesHint();
        return loader.lastLoad() ? noListedFilesHint() : noMissionHint();
    });
    // A load that lists nothing changes what the empty views say.
    guard::connect(&loader, &LoadFilesManager::loaded, files, [files, types] {
        files->viewport()->update();
        // The type table changes too: after a first load without results its text moves from
        // noMissionHint to noListedFilesHint.
        types->viewport()->update();
    });
    new EmptyViewHint(priceItems, [priceItems, priceItemSearch] {
        if (allRowsHidden(priceItems))
            return noPriceItemMatchesHint(priceItemSearch->text());
        return priceItems->rowCount() == 0 ? noPriceItemsHint() : QString();
    });
    // The type table's hint also follows the file list and the search text.
    repaintOnRowChanges(files->model(), types);
    // The hint quotes the search text, so it must be redrawn even when a further character leaves
    // the same rows hidden.
    guard::connect(typeSearch, &QLineEdit::textChanged, types,
                   [types] { types->viewport()->update(); });
    guard::connect(priceItemSearch, &QLineEdit::textChanged, priceItems,
                   [priceItems] { priceItems->viewport()->update(); });

    // The common base class lets different kinds of item view share one loop. The file list is not
    // among them.
    const QList<QAbstractItemView*> nameTables = {types,
                                                  priceItems,
                                                  ui.addAttachment,
                                                  ui.addOptional,
                                                  ui.carConfigTable,
                                                  ui.categoryName,
                                                  ui.uniqueCarNamesTable};
    for (QAbstractItemView* view : nameTables)
        new ElidedNameTips(view);
}
