/*
 * Gives tests controlled surroundings: a temporary working directory, captured output, lowered
 * resource limits, child processes that crash or repeat one test, special files, FUSE mounts and
 * files held open. Classes such as WorkingDirectory, StdoutCapture and ResourceLimit change state
 * of the whole process in the constructor and put it back in the destructor, so their objects must
 * end in the reverse order of their creation. Where a platform lacks a facility, its variant of
 * the function or class reports that or does nothing, which keeps the interface the same for the
 * tests.
 */
#include "testSupport.h"

#include "io/fileIo.h"
#include "io/lineBreak.h"
#include "io/systemFile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#ifdef _WIN32
#include <io.h> // dup, dup2 and close of the C runtime's descriptors
#include <string>
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// The environment wins over the path compiled in; an empty variable counts as unset.
QString projectSourceDir() {
    const QByteArray fromEnvironment = qgetenv("MOSSFEN_SOURCE_DIR");
    if (!fromEnvironment.isEmpty())
        return QString::fromLocal8Bit(fromEnvironment);
    return QStringLiteral(MOSSFEN_TEST_SOURCE_DIR);
}

// The old directory is read in the initializer, before the body changes it. From then on relative
// paths of the code under test lead into the temporary folder.
WorkingDirectory::WorkingDirectory(bool withIcons) : m_previous(QDir::currentPath()) {
    if (!m_dir.isValid())
        qFatal("cannot create a temporary working directory");
    if (withIcons) {
        const QDir images(projectSourceDir() + QStringLiteral("/image"));
        QDir(m_dir.path()).mkpath(QStringLiteral("image"));
        for (const QString& name : images.entryList(QDir::Files))
            QFile::copy(images.filePath(name), m_dir.filePath(QStringLiteral("image/") + name));
    }
    QDir::setCurrent(m_dir.path());
}

WorkingDirectory::~WorkingDirectory() {
    // Members are destroyed after this body, so the process has left the temporary folder by then;
    // Windows does not remove a folder that is some process's current one.
    QDir::setCurrent(m_previous);
}

// Creates the parent folders as needed and replaces an existing file. A failure ends the test
// program, since a test on a half-written fixture would tell nothing.
void writeFixture(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readFixture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

StdoutCapture::StdoutCapture() : m_dir(std::make_unique<QTemporaryDir>()) {
    // Text buffered before the capture still belongs to the real output.
    std::fflush(stdout);
    m_path = m_dir->filePath(QStringLiteral("stdout.txt"));
    // The duplicate keeps the real output reachable while freopen() points the stream at the file.
    m_savedFd = dup(fileno(stdout));
    if (!std::freopen(QFile::encodeName(m_path).constData(), "w", stdout))
        qFatal("cannot capture standard output");
}

StdoutCapture::~StdoutCapture() {
    // What is still buffered belongs to the capture, so it must reach the file before dup2()
    // brings the real output back.
    std::fflush(stdout);
    dup2(m_savedFd, fileno(stdout));
    close(m_savedFd);
    // The test framework writes its failure messages to standard output too:
    // show what was captured when the test failed, so they are not lost.
    if (QTest::currentTestFailed()) {
        const QByteArray captured = readFixture(m_path);
        std::fwrite(captured.constData(), 1, static_cast<size_t>(captured.size()), stderr);
    }
}

QByteArray StdoutCapture::text() {
    std::fflush(stdout);
    // Leave out the test framework's own message lines (Qt warnings).
    QByteArray program;
    const QList<QByteArray> lines = readFixture(m_path).split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        if (line.startsWith("QWARN  : ") || line.startsWith("QDEBUG : ") ||
            line.startsWith("QINFO  : ") || line.startsWith("QSYSTEM: "))
            continue;
        program += line;
        // split() leaves an empty last piece after a final line break: "a\n" gives "a" and "", and
        // adding breaks only between pieces restores "a\n". A message line that is skipped takes
        // its break with it.
        if (i + 1 < lines.size())
            program += '\n';
    }
    return program;
}

QStringList StdoutCapture::lines() {
    QString all = QString::fromUtf8(text());
    // Only one final break goes: "a\n\n" gives the lines "a" and "". No output gives an empty
    // list, where split() alone would return one empty line.
    if (all.endsWith(QLatin1Char('\n')))
        all.chop(1);
    return all.isEmpty() ? QStringList() : all.split(QLatin1Char('\n'));
}

ResourceLimit::ResourceLimit(int resource, rlim_t limit) : m_resource(resource) {
    lower(limit);
}

#ifdef _WIN32

// No resource of a process is limited here: the limits are never set.
void ResourceLimit::lower(rlim_t) {}

ResourceLimit::~ResourceLimit() = default;

FileSizeLimit::FileSizeLimit(rlim_t limit) : ResourceLimit(0, limit) {}

FileSizeLimit::~FileSizeLimit() = default;

// Unknown: Windows has no /proc.
rlim_t addressSpaceInUse() {
    return 0;
}

AddressSpaceLimit::AddressSpaceLimit(rlim_t) : ResourceLimit(0) {}

#else

// Lowers the soft limit alone. The hard limit stays as it was, because a process without
// privileges could not raise it again. m_set records whether the destructor has anything to undo.
void ResourceLimit::lower(rlim_t limit) {
    if (getrlimit(m_resource, &m_saved) != 0)
        return;
    m_limit = limit;
    rlimit lowered = m_saved;
    lowered.rlim_cur = limit;
    m_set = setrlimit(m_resource, &lowered) == 0;
}

ResourceLimit::~ResourceLimit() {
    if (m_set)
        setrlimit(m_resource, &m_saved);
}

// By default SIGXFSZ ends a process that writes past the limit; with the signal ignored, the write
// fails with EFBIG and the code under test can handle it.
FileSizeLimit::FileSizeLimit(rlim_t limit)
    : ResourceLimit(RLIMIT_FSIZE, limit), m_handler(std::signal(SIGXFSZ, SIG_IGN)) {}

FileSizeLimit::~FileSizeLimit() {
    std::signal(SIGXFSZ, m_handler);
}

rlim_t addressSpaceInUse() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The first field of statm is the size of the whole address space in pages: 2560 pages of 4096
    // bytes are 10485760 bytes.
    const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// RLIMIT_AS counts what is mapped already, so the room comes on top of it: 100 MiB in use and 50
// MiB of room make a limit of 150 MiB. When the use cannot be read (0), no limit is set.
AddressSpaceLimit::AddressSpaceLimit(rlim_t room) : ResourceLimit(RLIMIT_AS) {
    if (const rlim_t inUse = addressSpaceInUse())
        lower(inUse + room);
}

#endif

// These sanitizers map huge shadow regions, which a limit on address space would count. GCC tells
// of them by macros, Clang by __has_feature, which stands in an #if of its own because a
// preprocessor without it could not parse the line.
bool sanitizerReservesAddressSpace() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

namespace {

// The environment variable that marks the child run of a test function.
const char* const childRunVariable = "MOSSFEN_TEST_CHILD_RUN";

} // namespace

bool isChildRun() {
    return qEnvironmentVariableIsSet(childRunVariable);
}

// Runs this same program again for the current test function and data row only, so that a crash or
// a lowered limit stays in the child. There isChildRun() is true, and the test must branch on it
// before it gets here again, or each child would start another.
bool passesInChild(QByteArray& log, int timeoutSeconds) {
    const char* row = QTest::currentDataTag();
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    // Qt Test's line for a function that passed: "PASS   : Class::function(row)".
    QByteArray passLine = "::" + function.toLatin1();
    // For the function "writes" and the row "big" the argument becomes "writes:big" and the wanted
    // line ends with "::writes(big)"; without a row it ends with "::writes()".
    if (row)
        function += QLatin1Char(':') + QString::fromLatin1(row);
    passLine += '(' + QByteArray(row) + ')';
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childRunVariable), QStringLiteral("1"));
    QStringList arguments{function};
#ifdef _WIN32
    // The tests run on the offscreen platform, which Wine does not pass on
    // from the environment it starts the test in: the child is told so.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Under Wine, Qt Test's output does not reach the pipe: the child writes
    // it to a file, read after it ends.
    const QTemporaryDir logFolder;
    const QString childLog = logFolder.filePath(QStringLiteral("child.txt"));
    arguments << QStringLiteral("-o") << childLog + QStringLiteral(",txt");
#endif
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    const bool finished = child.waitForFinished(timeoutSeconds * 1000);
    if (!finished)
        child.kill();
    // A killed child still needs a moment to end; only then are its output and exit status
    // complete.
    child.waitForFinished();
    log = child.readAll();
#ifdef _WIN32
    // A carriage return left at a line's end would defeat the endsWith() below.
    log += readFixture(childLog).replace("\r\n", "\n");
#endif
    if (!finished)
        log += "\n[the child did not finish in time]";
    else if (child.exitStatus() != QProcess::NormalExit)
        log += "\n[the child ended abnormally (a signal)]";
    bool passed = false;
    for (const QByteArray& line : log.split('\n'))
        passed = passed || (line.startsWith("PASS   : ") && line.endsWith(passLine));
    // The exit code alone would not do: a skipped function also ends with 0, but prints SKIP in
    // place of PASS.
    return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
           passed;
}

#ifdef _WIN32

bool crashWhileStaging(const QString& folder, int count) {
    // The writer is stagingWriter.exe, beside the test program.
    std::wstring program(MAX_PATH, L'\0');
    const DWORD length = ::GetModuleFileNameW(nullptr, program.data(), MAX_PATH);
    // A length of MAX_PATH means that the name was cut off.
    if (length == 0 || length == MAX_PATH)
        return false;
    program.resize(length);
    program.replace(program.find_last_of(L'\\') + 1, std::wstring::npos, L"stagingWriter.exe");
    // Its output comes through a pipe: "staged" once the files are staged.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    // Both ends start out inheritable, but the child must get the write end only. The parent
    // closes its own copy of that end after the start, or ReadFile() would wait on after the
    // child's death.
    if (!::CreatePipe(&readEnd, &writeEnd, &inherited, 0))
        return false;
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    std::wstring commandLine =
        L"\"" + program + L"\" \"" +
        QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath()).toStdWString() + L"\" " +
        std::to_wstring(count);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer.
    const bool started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr,
                                          TRUE, 0, nullptr, nullptr, &startup, &process);
    ::CloseHandle(writeEnd);
    if (!started) {
        ::CloseHandle(readEnd);
        return false;
    }
    // Until the line has come whole, or the output ended without it.
    std::string said;
    char piece[64];
    DWORD got = 0;
    while (said.find('\n') == std::string::npos &&
           ::ReadFile(readEnd, piece, sizeof(piece), &got, nullptr) && got > 0)
        said.append(piece, got);
    ::CloseHandle(readEnd);
    // Only the start is compared, as the C runtime may end the line with "\r\n".
    const bool staged = said.rfind("staged", 0) == 0;
    // Ended from outside, as a crash or a kill ends it: no clean-up runs.
    const DWORD killed = 0xDEAD;
    ::TerminateProcess(process.hProcess, killed);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    const bool ended = ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // The exit code shows that the kill ended the writer and that it had not stopped earlier by
    // itself.
    return staged && ended && status == killed;
}

// The same -1 as for a shell that could not be started.
int runShellScript(const QString&, const QString&) {
    return -1;
}

#else

bool crashWhileStaging(const QString& folder, int count) {
    // Empties the buffer before fork() copies it, so that the child holds no output of its parent.
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // SIGKILL strikes while the writer is in scope, so its destructor never runs in the child.
        fileIo::FolderWriter writer(folder);
        for (int i = 0; i < count; ++i)
            writer.stage(QStringLiteral("staged%1.json").arg(i), "{}");
        ::kill(::getpid(), SIGKILL);
        ::_exit(0); // not reached
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        // A signal handler can interrupt the wait, which then simply starts again.
        if (errno != EINTR)
            return false;
    }
    // A child that ended otherwise, for example by abort() on an uncaught exception, gives false.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Returns the script's exit code, or -1 when the shell did not start or was ended by a signal.
int runShellScript(const QString& script, const QString& workingDirectory) {
    std::fflush(stdout);
    const QByteArray folder = QFile::encodeName(workingDirectory);
    QByteArray shell("/bin/sh");
    QByteArray option("-c");
    QByteArray command = script.toLocal8Bit();
    // posix_spawn() takes pointers to non-const text, hence the arrays above, which must outlive
    // the call.
    char* const arguments[] = {shell.data(), option.data(), command.data(), nullptr};
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    pid_t child = -1;
    // Changes the folder in the child only; chdir() here would move the whole test process. The
    // spawn functions return their error and do not report it through errno.
    int error = ::posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    if (error == 0)
        error = ::posix_spawn(&child, shell.constData(), &actions, nullptr, arguments, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif

// nullptr means that the kind can be made here; otherwise the text says why not.
const char* nonFileUnavailable(const QString& kind) {
#ifdef _WIN32
    if (kind == QLatin1String("fifo"))
        return "no FIFOs on Windows";
    if (kind == QLatin1String("dangling"))
        return "symbolic links need a privilege on Windows";
#else
    Q_UNUSED(kind);
#endif
    return nullptr;
}

bool makeNonFile(const QString& path, const QString& kind) {
    if (nonFileUnavailable(kind))
        return false;
#ifndef _WIN32
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    // Nothing is created under the ".gone" name, so the link leads nowhere.
    if (kind == QLatin1String("dangling"))
        return QFile::link(path + QStringLiteral(".gone"), path);
#endif
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path);
    // For "missing" there is nothing to make, only to check that the path is free; an unknown kind
    // gives false.
    return kind == QLatin1String("missing") && !QFileInfo::exists(path);
}

namespace {

#ifdef _WIN32

// Windows has no inotify: the watch is never set.
class OpenWatch {
public:
    explicit OpenWatch(const QString&) {}
    bool isSet() const { return false; }
    bool sawOpen() const { return false; }
};

#else

// An inotify watch for opens of one file, closed with this object.
class OpenWatch {
public:
    // Without IN_NONBLOCK the read() in sawOpen() would wait for an event when there had been no
    // open.
    explicit OpenWatch(const QString& path) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (m_fd >= 0 &&
            ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~OpenWatch() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    bool isSet() const { return m_fd >= 0; }
    // Whether an open was seen since the watch was set.
    bool sawOpen() const {
        char events[4096];
        // Reading takes the events out of the queue, so a second call can answer false for the
        // same open.
        return ::read(m_fd, events, sizeof events) > 0;
    }

private:
    int m_fd;
};

#endif

} // namespace

bool watchable(const QString& path) {
    return OpenWatch(path).isSet();
}

// Opens by other processes count too, as inotify watches the file and not the caller. The answer
// is also false when the watch could not be set, so a test that expects false has to ask
// watchable() first.
bool openedWhile(const QString& path, const std::function<void()>& action) {
    const OpenWatch watch(path);
    action();
    return watch.isSet() && watch.sawOpen();
}

bool permissionsBindOwner() {
#ifdef _WIN32
    return false;
#else
    // Root may read and write files whatever their mode bits say.
    return ::geteuid() != 0;
#endif
}

QStringList folderEntries(const QString& folder) {
    // On Unix the System filter adds broken links and special files, which would otherwise go
    // unlisted.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                               QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

QByteArray nativeLines(const QByteArray& text) {
    // Expects bare "\n": where the native break is "\r\n", a text that has it already would come
    // out with "\r\r\n".
    return QByteArray(text).replace("\n", nativeLineBreak());
}

QString shownPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString missingFileReason() {
#ifdef Q_OS_WIN
    constexpr systemFile::Error missing = 2; // ERROR_FILE_NOT_FOUND
#else
    constexpr systemFile::Error missing = ENOENT;
#endif
    return systemFile::reason(missing);
}

bool namesIgnoreCase() {
    return systemFile::namesIgnoreCase();
}

#ifdef _WIN32

FuseMount::FuseMount(const QString&, const QString&)
    : m_unavailable("FUSE is a file system of Linux") {}

FuseMount::~FuseMount() = default;

unsigned fileSystemTypeOf(const QString&) {
    return 0;
}

#else

namespace {

// A path as one word of the shell.
QString quoted(QString path) {
    // The word it's becomes 'it'\''s': the quotes close, an escaped quote stands alone, and new
    // quotes open.
    return QLatin1Char('\'') + path.replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}

constexpr unsigned fuseType = 0x65735546;

} // namespace

FuseMount::FuseMount(const QString& back, const QString& front) {
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) {
        m_unavailable = "/dev/fuse is not there: no FUSE file system can be mounted";
        return;
    }
    if (runShellScript(QStringLiteral("command -v bindfs >/dev/null"), QDir::tempPath()) != 0) {
        m_unavailable = "bindfs is not installed (scripts/setup.sh installs it)";
        return;
    }
    if (runShellScript(QStringLiteral("bindfs %1 %2").arg(quoted(back), quoted(front)),
                       QDir::tempPath()) != 0) {
        m_unavailable = "bindfs could not mount a folder here (no right to mount FUSE)";
        return;
    }
    // Set only once the mount stands, so the destructor unmounts just then, even if the check of
    // the type below fails.
    m_front = front;
    if (fileSystemTypeOf(front) != fuseType)
        m_unavailable = "the folder mounted with bindfs is not on a FUSE file system";
}

FuseMount::~FuseMount() {
    if (m_front.isEmpty())
        return;
    const QString front = quoted(m_front);
    // Tried in turn until one succeeds, since the name of the helper depends on the FUSE version
    // installed.
    runShellScript(
        QStringLiteral("fusermount -u %1 2>/dev/null || fusermount3 -u %1 2>/dev/null || "
                       "umount %1")
            .arg(front),
        QDir::tempPath());
}

unsigned fileSystemTypeOf(const QString& path) {
    struct statfs info {};
    if (::statfs(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return static_cast<unsigned>(info.f_type);
}

#endif

HeldOpen::HeldOpen(const QString& path) {
#ifdef _WIN32
    // Sharing for reading alone keeps others from writing, renaming or deleting the file while the
    // handle is open.
    const HANDLE handle =
        ::CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ, FILE_SHARE_READ,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    m_handle = handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<qintptr>(handle);
#else
    m_handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
#endif
    if (m_handle.load() == -1)
        qWarning("HeldOpen could not open %s", qPrintable(path));
}

HeldOpen::~HeldOpen() {
    // The thread uses this object, and destroying a std::thread that is still joinable would end
    // the program.
    if (m_letting.joinable())
        m_letting.join();
    letGo();
}

// At most one call per object: assigning to a std::thread that is still joinable calls
// std::terminate().
void HeldOpen::letGoAfter(int milliseconds) {
    m_letting = std::thread([this, milliseconds] {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        letGo();
    });
}

void HeldOpen::letGo() {
    // The exchange hands the handle to one caller only, so the thread and the destructor cannot
    // both close it.
    const qintptr handle = m_handle.exchange(-1);
    if (handle == -1)
        return;
#ifdef _WIN32
    ::CloseHandle(reinterpret_cast<HANDLE>(handle));
#else
    ::close(static_cast<int>(handle));
#endif
}
