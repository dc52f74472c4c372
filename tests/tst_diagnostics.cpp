// The one writer of standard output: every piece in order, whatever their
// number and sizes; interrupted and short writes go on where they stopped;
// a standard output that takes nothing more gives the system's error and
// stops neither the writer nor the lines printed through it.
#include "base/diagnostics.h"
#include "testSupport.h"

#include <QTemporaryFile>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <pthread.h>
#include <thread>
#include <unistd.h>

Q_DECLARE_METATYPE(QList<int>)

namespace {

// Pieces of the given sizes, each byte telling its piece and place apart.
QList<QByteArray> piecesOf(const QList<int>& sizes) {
    QList<QByteArray> pieces;
    for (int size : sizes) {
        QByteArray piece(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            piece[i] = static_cast<char>('a' + (i * 7 + pieces.size()) % 26);
        pieces.append(piece);
    }
    return pieces;
}

QByteArray joined(const QList<QByteArray>& pieces) {
    QByteArray all;
    for (const QByteArray& piece : pieces)
        all += piece;
    return all;
}

// The system's view of `pieces`; they must outlive it.
std::vector<OutputPiece> vectorOf(QList<QByteArray>& pieces) {
    std::vector<OutputPiece> vector;
    for (QByteArray& piece : pieces)
        vector.push_back(OutputPiece{piece.data(), static_cast<std::size_t>(piece.size())});
    return vector;
}

int writeAll(int fd, QList<QByteArray>& pieces) {
    std::vector<OutputPiece> vector = vectorOf(pieces);
    return writePieces(fd, vector.data(), vector.size());
}

// Puts `fd` in the place of standard output while it lives (-1: leaves
// standard output closed); the real one comes back when it ends.
class StandardOutputReplaced {
public:
    explicit StandardOutputReplaced(int fd) {
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        if (fd < 0)
            ::close(STDOUT_FILENO);
        else
            ::dup2(fd, STDOUT_FILENO);
    }
    ~StandardOutputReplaced() {
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
    }
    StandardOutputReplaced(const StandardOutputReplaced&) = delete;
    StandardOutputReplaced& operator=(const StandardOutputReplaced&) = delete;

private:
    int m_saved = -1;
};

#ifndef _WIN32
// Sets `handler` for the signal `number` while it lives, without restarting the calls
// it interrupts.
class SignalHandled {
public:
    SignalHandled(int number, void (*handler)(int)) : m_number(number) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(number, &action, &m_saved);
    }
    ~SignalHandled() { ::sigaction(m_number, &m_saved, nullptr); }
    SignalHandled(const SignalHandled&) = delete;
    SignalHandled& operator=(const SignalHandled&) = delete;

private:
    int m_number;
    struct sigaction m_saved {};
};

std::atomic<int> signalsSeen{0};

void countSignal(int) {
    ++signalsSeen;
}
#endif

} // namespace

class TestDiagnostics : public QObject {
    Q_OBJECT

private slots:
    void writesEveryPieceInOrder_data();
    void writesEveryPieceInOrder();
    void interruptedWritesGoOnWhereTheyStopped();
    void shortWriteBeforeAFailureKeepsTheOrder();
    void standardOutputThatTakesNothingMore_data();
    void standardOutputThatTakesNothingMore();
    void printsLinesAndTexts();
};

void TestDiagnostics::writesEveryPieceInOrder_data() {
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("nothing") << QList<int>{};
    QTest::newRow("one piece") << QList<int>{17};
    QTest::newRow("only empty pieces") << QList<int>{0, 0, 0};
    QTest::newRow("empty pieces around others") << QList<int>{0, 5, 0, 0, 7, 0};
    QList<int> many;
    for (std::size_t i = 0; i < 2 * piecesPerCall + 3; ++i)
        many.append(static_cast<int>(1 + i % 5));
    QTest::newRow("more pieces than one call takes") << many;
    QTest::newRow("a few large pieces") << QList<int>{1 << 20, 3, 1 << 21};
}

void TestDiagnostics::writesEveryPieceInOrder() {
    QFETCH(QList<int>, sizes);
    QList<QByteArray> pieces = piecesOf(sizes);
    QTemporaryFile file;
    QVERIFY(file.open());
    QCOMPARE(writeAll(file.handle(), pieces), 0);
    QVERIFY(file.seek(0));
    QCOMPARE(file.readAll(), joined(piecesOf(sizes)));
}

void TestDiagnostics::interruptedWritesGoOnWhereTheyStopped() {
    // The reader signals the writer after each read: a write waiting for
    // room in the pipe returns early, with part of its bytes or with none.
#ifdef _WIN32
    QSKIP("no signal interrupts a write on Windows");
#else
    const SignalHandled handled(SIGUSR1, countSignal);
    signalsSeen = 0;
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    const QList<int> sizes{100000, 1, 300000, 0, 65536, 7, 500000};
    QList<QByteArray> pieces = piecesOf(sizes);
    const pthread_t writer = ::pthread_self();
    QByteArray received;
    std::thread reader([&] {
        char buffer[8192];
        ssize_t got = 0;
        while ((got = ::read(ends[0], buffer, sizeof buffer)) != 0) {
            if (got > 0) {
                received.append(buffer, static_cast<int>(got));
                ::pthread_kill(writer, SIGUSR1);
            } else if (errno != EINTR) {
                return;
            }
        }
    });
    const int error = writeAll(ends[1], pieces);
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    QCOMPARE(error, 0);
    QVERIFY(signalsSeen > 0);
    QCOMPARE(received, joined(piecesOf(sizes)));
#endif
}

void TestDiagnostics::shortWriteBeforeAFailureKeepsTheOrder() {
    // The file may not grow beyond 4 KiB: the first call writes part of the
    // pieces, the next one fails.
    MOSSFEN_SKIP_ON_WINDOWS("no file size limit on Windows");
    const QList<int> sizes{3000, 3000, 3000};
    QList<QByteArray> pieces = piecesOf(sizes);
    QTemporaryFile file;
    QVERIFY(file.open());
    int error = 0;
    {
        const FileSizeLimit limit(4096);
        QVERIFY(limit.isSet());
        error = writeAll(file.handle(), pieces);
    }
    QCOMPARE(error, EFBIG);
    QVERIFY(file.seek(0));
    QCOMPARE(file.readAll(), joined(piecesOf(sizes)).left(4096));
}

void TestDiagnostics::standardOutputThatTakesNothingMore_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::newRow("closed") << QStringLiteral("closed") << EBADF;
    QTest::newRow("a pipe nobody reads") << QStringLiteral("pipe") << EPIPE;
    QTest::newRow("a file at its size limit") << QStringLiteral("full") << EFBIG;
}

void TestDiagnostics::standardOutputThatTakesNothingMore() {
#ifdef _WIN32
    QSKIP("no SIGPIPE, pipe() or file size limit on Windows");
#else
    QFETCH(QString, kind);
    QFETCH(int, error);
    // Without the editor's own set-up, a pipe nobody reads would end the
    // process instead of failing the write.
    const SignalHandled pipeIgnored(SIGPIPE, SIG_IGN);
    int ends[2] = {-1, -1};
    QTemporaryFile file;
    int target = -1;
    if (kind == QLatin1String("pipe")) {
        QCOMPARE(::pipe(ends), 0);
        ::close(ends[0]);
        target = ends[1];
    } else if (kind == QLatin1String("full")) {
        QVERIFY(file.open());
        QCOMPARE(file.write(QByteArray(4096, 'x')), qint64(4096));
        QVERIFY(file.flush());
        target = file.handle();
    }
    QList<QByteArray> pieces = piecesOf({10, 20});
    int written = 0;
    {
        const FileSizeLimit limit(4096);
        const StandardOutputReplaced replaced(target);
        written = writeAll(standardOutput, pieces);
        // Neither throws nor ends the process.
        printLine(QStringLiteral("a line nobody sees"));
        printText("a text nobody sees\n");
    }
    if (ends[1] >= 0)
        ::close(ends[1]);
    QCOMPARE(written, error);
    if (kind == QLatin1String("full"))
        QCOMPARE(QFileInfo(file.fileName()).size(), qint64(4096));
#endif
}

void TestDiagnostics::printsLinesAndTexts() {
    StdoutCapture output;
    printLine(QStringLiteral("Grüße"));
    printText("bare ");
    printText("");
    printText("text\n");
    printUnreadableFile(QStringLiteral("/m/types.xml"), QStringLiteral("Permission denied"));
    QCOMPARE(output.text(), QByteArray("Grüße\nbare text\n"
                                       "Fehler beim Lesen der Datei /m/types.xml: "
                                       "Permission denied\n"));
}

QTEST_GUILESS_MAIN(TestDiagnostics)
#include "tst_diagnostics.moc"
