// POSIX implementation of the operating-system services.
#include "platform/system.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Files of PlatformCreateFileBeside not yet put in place or abandoned.
std::vector<std::string> Unfinished;

void ForgetUnfinished(const std::string &name) {
    for (size_t i = Unfinished.size(); i-- > 0;)
        if (Unfinished[i] == name) {
            Unfinished.erase(Unfinished.begin() + static_cast<long>(i));
            return;
        }
}

std::string FolderOf(const std::string &file) {
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
}

// Makes the renames in a folder durable; best effort.
void SyncFolder(const std::string &folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Makes a rename in the folder of the file durable; best effort.
void SyncFolderOf(const std::string &file) {
    SyncFolder(FolderOf(file));
}

bool FileExists(const std::string &name) {
    struct stat st;
    return ::stat(name.c_str(), &st) == 0;
}

// Finds one path component in a folder ignoring case; empty when none.
std::string FindInFolder(const std::string &folder, const std::string &part) {
    DIR *d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return {};
    std::string found;
    while (struct dirent *e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, part.c_str()) == 0) {
            found = e->d_name;
            if (part == e->d_name) break; // an exact match wins
        }
    }
    ::closedir(d);
    return found;
}

// Flushes, writes to disk and closes a new file: 0, or the errno of the
// first step that failed.
int FinishFile(FILE *f) {
    // The first failure is the one to report; what follows it may set errno again.
    int error = 0;
    auto fail = [&error] {
        if (!error) error = errno ? errno : EIO;
    };
    if (std::fflush(f) != 0 || std::ferror(f)) fail();
    // A file system that cannot sync this file has nothing more to write.
    if (!error && ::fsync(::fileno(f)) != 0 && errno != EINVAL) fail();
    if (std::fclose(f) != 0) fail();
    return error;
}

// Swaps the names of two files in one step; false when the file system
// cannot.
bool ExchangeNames(const std::string &a, const std::string &b) {
#ifdef RENAME_EXCHANGE
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
#else
    (void)a, (void)b;
    return false;
#endif
}

// Gives a file the backup name, removing what holds that name when a rename
// cannot replace it.
int MoveToBackup(const std::string &from, const std::string &backup) {
    if (::rename(from.c_str(), backup.c_str()) == 0) return 0;
    if (std::remove(backup.c_str()) != 0) return PLATFORM_BACKUP_NOT_DELETED;
    if (::rename(from.c_str(), backup.c_str()) != 0) return PLATFORM_BACKUP_NOT_RENAMED;
    return 0;
}

} // namespace

std::string PlatformResolveName(const char *name) {
    std::string n = name ? name : "";
    // The file-name dialog and the prompt take DOS names, whose folders are
    // separated by backslashes; here a backslash would become part of a
    // file's name in the current folder.
    for (char &c : n)
        if (c == '\\') c = '/';
    if (n.empty() || FileExists(n)) return n;
    // Walk the path one component at a time, matching each without case.
    std::string result;
    size_t pos = 0;
    if (n[0] == '/') {
        result = "/";
        pos = 1;
    }
    while (pos <= n.size()) {
        size_t slash = n.find('/', pos);
        if (slash == std::string::npos) slash = n.size();
        std::string part = n.substr(pos, slash - pos);
        if (!part.empty()) {
            std::string folder = result.empty() ? "." : result;
            std::string candidate = (result.empty() || result == "/") ? result + part : result + "/" + part;
            if (part != "." && part != ".." && !FileExists(candidate)) {
                std::string match = FindInFolder(folder, part);
                if (match.empty()) {
                    // A new file keeps its name as given, in the folder found for it.
                    if (slash != n.size()) return n;
                    return (result.empty() || result == "/") ? result + part : result + "/" + part;
                }
                candidate = (result.empty() || result == "/") ? result + match : result + "/" + match;
            }
            result = candidate;
        }
        pos = slash + 1;
    }
    return FileExists(result) ? result : n;
}

FILE *PlatformOpenFile(const char *name, const char *mode) {
    std::string real = PlatformResolveName(name);
    return std::fopen(real.c_str(), mode);
}

FILE *PlatformOpenRegularFile(const char *name, bool &notregular) {
    notregular = false;
    std::string real = PlatformResolveName(name);
    struct stat st;
    if (::stat(real.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        notregular = true;
        return nullptr;
    }
    int fd = ::open(real.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        notregular = true;
        ::close(fd);
        return nullptr;
    }
    // Reads of a regular file never wait; the flag goes only for clarity.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE *f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

bool PlatformSameFile(const char *a, const char *b) {
    struct stat sa, sb;
    if (::stat(PlatformResolveName(a).c_str(), &sa) != 0) return false;
    if (::stat(PlatformResolveName(b).c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int PlatformRemove(const char *name) {
    return std::remove(PlatformResolveName(name).c_str());
}

int PlatformRename(const char *from, const char *to) {
    std::string dest = PlatformResolveName(to);
    return std::rename(PlatformResolveName(from).c_str(), dest.c_str());
}

bool PlatformIsSpecialFile(const char *name) {
    struct stat st;
    if (::stat(PlatformResolveName(name).c_str(), &st) != 0) return false;
    return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

int64_t PlatformFileSize(FILE *f) {
    struct stat st;
    if (!f || ::fstat(::fileno(f), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

FILE *PlatformCreateFileBeside(const char *name, std::string &tempname, std::string &target) {
    std::string real = PlatformResolveName(name);
    if (real.empty()) return nullptr;
    struct stat st, lst;
    bool exists = ::stat(real.c_str(), &st) == 0;
    if (exists) {
        // Renaming over a device or a folder would replace it, and over a
        // read-only file would write what may not be written.
        if (!S_ISREG(st.st_mode) || ::access(real.c_str(), W_OK) != 0) return nullptr;
        // access() lets root write any file; a mode without any write bit
        // says the file is to stay as it is, whoever saves.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return nullptr;
        if (::lstat(real.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
            char *resolved = ::realpath(real.c_str(), nullptr);
            if (!resolved) return nullptr;
            real = resolved;
            std::free(resolved);
        }
    } else if (::lstat(real.c_str(), &lst) == 0) {
        return nullptr; // a link to nothing: where it leads is not ours to create
    }
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 0777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // Listed before it exists: memory running out after the file is made
    // must still find it to remove.
    Unfinished.push_back(real + ".TMP-XXXXXX");
    std::string &buf = Unfinished.back();
    int fd = ::mkstemp(buf.data()); // O_EXCL, never follows a link
    if (fd < 0) {
        Unfinished.pop_back();
        return nullptr;
    }
    FILE *f = ::fchmod(fd, mode) == 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!f) {
        ::close(fd);
        ::unlink(buf.c_str());
        Unfinished.pop_back();
        return nullptr;
    }
    tempname = buf;
    target = real;
    return f;
}

int PlatformReplaceFile(FILE *f, const std::string &tempname, const std::string &target) {
    int error = FinishFile(f);
    if (!error && ::rename(tempname.c_str(), target.c_str()) != 0) error = errno ? errno : EIO;
    if (!error)
        SyncFolderOf(target);
    else
        ::unlink(tempname.c_str());
    ForgetUnfinished(tempname);
    if (error) errno = error;
    return error ? -1 : 0;
}

namespace {

// Files of PlatformCloseFileForLater: the temporary name and the target,
// a descriptor kept open to sync it by (-1 once the syncing thread has it,
// or when there is none), and the process whose syncing thread has it (0
// for none; a forked child syncs it again).
struct LaterFile {
    std::string temp, target;
    int fd;
    pid_t queuedby;
};
std::vector<LaterFile> Later;

// Writes an open file's contents to disk: 0 or the errno.  A file system
// that cannot sync this file has nothing more to write.
int SyncDescriptor(int fd) {
    return ::fsync(fd) != 0 && errno != EINVAL ? (errno ? errno : EIO) : 0;
}

// Has the disk start writing an open file's contents, without waiting.
void StartWritingDescriptor(int fd) {
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
#endif
}

// Writes a closed file's contents to disk: 0 or the errno.
int SyncClosedFile(const std::string &name) {
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno ? errno : EIO;
    int error = SyncDescriptor(fd);
    ::close(fd);
    return error;
}

// A thread that writes the closed files to disk one after the other while
// the program makes the next ones, so that the commit mostly finds them
// written.  It lives from the first file closed for later to the commit,
// in the process that started it (a child forked meanwhile starts its own).
class Syncer {
  public:
    // Starts the thread; false when the system has none to give.
    bool Start() {
        try {
            thread_ = std::thread(&Syncer::Run, this);
            PlatformPlaceThreadAway(thread_, 0);
        } catch (const std::system_error &) {
            return false;
        }
        return true;
    }
    // Takes fd, to be synced (or, without sync, only started on its way to
    // the disk) and closed.
    void Add(int fd, bool sync = true) {
        std::lock_guard<std::mutex> lock(mutex_);
        fds_.push_back({fd, sync});
        work_.notify_one();
    }
    // Waits for every file added and stops: 0 or the first errno.
    int Finish() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            work_.notify_one();
        }
        thread_.join();
        return error_;
    }

  private:
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable work_;
    struct Job {
        int fd;
        bool sync;
    };
    std::deque<Job> fds_;
    bool stop_ = false;
    int error_ = 0;

    void Run() {
        PlatformFreeThisThread();
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return stop_ || !fds_.empty(); });
            if (fds_.empty()) return;
            Job job = fds_.front();
            fds_.pop_front();
            lock.unlock();
            int error = 0;
            if (job.sync)
                error = SyncDescriptor(job.fd);
            else
                StartWritingDescriptor(job.fd);
            ::close(job.fd);
            lock.lock();
            if (!error_) error_ = error;
        }
    }
};
Syncer *TheSyncer = nullptr;
pid_t SyncerProcess = 0;

// The syncing thread of this process, started if need be; null when none
// can be.
Syncer *SyncerOfThisProcess() {
    if (TheSyncer && SyncerProcess != ::getpid()) TheSyncer = nullptr; // the parent's, in a forked child
    if (!TheSyncer) {
        auto *s = new (std::nothrow) Syncer;
        if (!s || !s->Start()) {
            delete s;
            return nullptr;
        }
        TheSyncer = s;
        SyncerProcess = ::getpid();
    }
    return TheSyncer;
}

} // namespace

// Gives the syncing thread a copy of fd, to sync or only to start on its
// way to the disk; false when there is no copy or no thread.
static bool HandToSyncer(Syncer *syncer, int fd, bool sync) {
    if (!syncer) return false;
    int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return false;
    syncer->Add(copy, sync);
    return true;
}

// Hands the start of the writing to the syncing thread, which does the
// system's part of it, when there is one.
static void StartWritingSoon(int fd) {
    Syncer *running = TheSyncer && SyncerProcess == ::getpid() ? TheSyncer : nullptr;
    if (!HandToSyncer(running, fd, false)) StartWritingDescriptor(fd);
}

void PlatformStartWriting(FILE *f) {
    if (std::fflush(f) != 0) return; // the stream keeps the error for its closing
    StartWritingSoon(::fileno(f));
}

void PlatformSyncFileEarly(FILE *f) {
    HandToSyncer(SyncerOfThisProcess(), ::fileno(f), true);
}

int PlatformCloseFileForLater(FILE *f, const std::string &tempname, const std::string &target) {
    int error = 0;
    if (std::fflush(f) != 0 || std::ferror(f)) error = errno ? errno : EIO;
    // The disk starts writing it now, while the next file is made.
    if (!error) StartWritingSoon(::fileno(f));
    int fd = error ? -1 : ::fcntl(::fileno(f), F_DUPFD_CLOEXEC, 0);
    if (std::fclose(f) != 0 && !error) error = errno ? errno : EIO;
    if (error) {
        if (fd >= 0) ::close(fd);
        ::unlink(tempname.c_str());
        ForgetUnfinished(tempname);
        errno = error;
        return -1;
    }
    Later.push_back({tempname, target, fd, 0});
    // From the second file on, a thread waits for each to be written while
    // the next is made; a single file is synced by the commit itself.
    if (Later.size() >= 2)
        if (Syncer *syncer = SyncerOfThisProcess())
            for (LaterFile &l : Later)
                if (l.fd >= 0) {
                    syncer->Add(l.fd);
                    l.fd = -1;
                    l.queuedby = SyncerProcess;
                }
    return 0;
}

// Renames each file over its target: 0 or the errno for each.  Replacing a
// file waits for the system to free the old one's room on the disk (half a
// millisecond here), so several files are renamed on several threads at
// once; a thread the system does not give leaves its files to this one.
static std::vector<int> RenameAll(const std::vector<LaterFile> &files) {
    std::vector<int> result(files.size(), 0);
    auto rename = [&](size_t i) {
        result[i] = ::rename(files[i].temp.c_str(), files[i].target.c_str()) == 0 ? 0 : (errno ? errno : EIO);
    };
    const size_t threads = std::min<size_t>(files.size(), 8);
    if (threads < 2) {
        for (size_t i = 0; i < files.size(); i++)
            rename(i);
        return result;
    }
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    auto share = [&](size_t t) {
        for (size_t i = t; i < files.size(); i += threads)
            rename(i);
    };
    for (size_t t = 1; t < threads; t++) {
        try {
            helpers.emplace_back([&share, t] {
                PlatformFreeThisThread();
                share(t);
            });
            PlatformPlaceThreadAway(helpers.back(), int(t - 1));
        } catch (const std::system_error &) {
            break;
        }
    }
    share(0);
    for (std::thread &h : helpers)
        h.join();
    // Those whose thread was not given.
    for (size_t t = 1 + helpers.size(); t < threads; t++)
        share(t);
    return result;
}

int PlatformCommitFiles() {
    // Nothing is renamed before every file is complete on disk.
    int error = 0;
    if (TheSyncer && SyncerProcess == ::getpid()) {
        error = TheSyncer->Finish();
        delete TheSyncer;
        TheSyncer = nullptr;
    }
    for (LaterFile &f : Later) {
        if (!error && f.queuedby != ::getpid())
            error = f.fd >= 0 ? SyncDescriptor(f.fd) : SyncClosedFile(f.temp);
        if (f.fd >= 0) ::close(f.fd);
        f.fd = -1;
    }
    // The renames are not waited for: until the system writes them out, a
    // power failure leaves a target its old file, as the rule allows, and
    // waiting for each folder costs a program of one small level a tenth of
    // its time.
    bool synced = error == 0;
    std::vector<int> renamed; // 0, or the errno of each file's rename
    if (synced) renamed = RenameAll(Later);
    for (size_t i = 0; i < Later.size(); i++) {
        const LaterFile &f = Later[i];
        if (synced && renamed[i] == 0) {
            ForgetUnfinished(f.temp);
            continue;
        }
        if (!error) error = synced ? renamed[i] : EIO;
        ::unlink(f.temp.c_str());
        ForgetUnfinished(f.temp);
    }
    Later.clear();
    if (error) errno = error;
    return error ? -1 : 0;
}

int PlatformReplaceFileKeepingOld(FILE *f, const std::string &tempname, const std::string &target,
                                  const char *backup) {
    std::string bak = PlatformResolveName(backup);
    int result = 0;
    if (FinishFile(f) != 0) {
        result = PLATFORM_NOT_WRITTEN;
    } else if (ExchangeNames(tempname, target)) {
        // The new file has the name now; the old one, under the temporary
        // name, must never be removed as an unfinished file.
        ForgetUnfinished(tempname);
        result = MoveToBackup(tempname, bak);
        if (result == 0) {
            SyncFolderOf(target);
            SyncFolderOf(bak);
            return 0;
        }
        if (!ExchangeNames(tempname, target)) return result; // both files kept, whatever their names
    } else {
        // A file system that cannot swap names: the old file is moved aside
        // just before the new one takes its name.
        result = MoveToBackup(target, bak);
        if (result == 0 && ::rename(tempname.c_str(), target.c_str()) != 0) {
            ::rename(bak.c_str(), target.c_str());
            result = PLATFORM_NOT_WRITTEN;
        }
        if (result == 0) {
            ForgetUnfinished(tempname);
            SyncFolderOf(target);
            SyncFolderOf(bak);
            return 0;
        }
    }
    ::unlink(tempname.c_str());
    ForgetUnfinished(tempname);
    return result;
}

int PlatformCheckFileBeside(const char *name) {
    std::string tempname, target;
    if (FILE *f = PlatformCreateFileBeside(name, tempname, target)) {
        PlatformAbandonFile(f, tempname);
        return PLATFORM_FILE_OK;
    }
    std::string real = PlatformResolveName(name);
    struct stat st, lst;
    if (!real.empty() && ::lstat(real.c_str(), &lst) == 0) {
        if (::stat(real.c_str(), &st) != 0)
            return S_ISLNK(lst.st_mode) ? PLATFORM_FILE_DANGLING : PLATFORM_FILE_NOT_CREATED;
        if (S_ISDIR(st.st_mode)) return PLATFORM_FILE_FOLDER;
        if (!S_ISREG(st.st_mode)) return PLATFORM_FILE_SPECIAL;
        if (!(st.st_mode & 0222) || ::access(real.c_str(), W_OK) != 0) return PLATFORM_FILE_READ_ONLY;
        return PLATFORM_FILE_NOT_CREATED;
    }
    size_t slash = real.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : real.substr(0, slash);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return PLATFORM_FILE_NO_FOLDER;
    return PLATFORM_FILE_NOT_CREATED;
}

void PlatformAbandonFile(FILE *f, const std::string &tempname) {
    std::fclose(f);
    ::unlink(tempname.c_str());
    ForgetUnfinished(tempname);
}

void PlatformDiscardUnfinishedFiles() {
    for (const std::string &name : Unfinished)
        ::unlink(name.c_str());
    Unfinished.clear();
    Later.clear();
}

FILE *PlatformCreateNewFile(const char *name) {
    int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    FILE *f = ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        ::unlink(name);
    }
    return f;
}

size_t PlatformLongestFileName() {
    return PATH_MAX - 1;
}

const char *PlatformTempFolder() {
    const char *dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

FILE *PlatformOpenTempFile(const char *name) {
    return std::fopen(name, "rb");
}

FILE *PlatformCreateTempFile(const char *prefix, std::string &name, const char *suffix) {
    const char *dir = PlatformTempFolder();
    std::string templ = std::string(dir) + "/" + prefix + "XXXXXX" + suffix;
    std::string buf = templ;
    // O_EXCL, mode 0600, never follows a link
    int fd = ::mkstemps(buf.data(), static_cast<int>(std::strlen(suffix)));
    if (fd < 0) return nullptr;
    FILE *f = ::fdopen(fd, "w+b");
    if (!f) {
        ::close(fd);
        ::unlink(buf.c_str());
        return nullptr;
    }
    name = buf;
    return f;
}

uint64_t PlatformAvailableMemory() {
    FILE *f = std::fopen("/proc/meminfo", "r");
    if (f) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            unsigned long long kb;
            if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
                std::fclose(f);
                return kb * 1024ull;
            }
        }
        std::fclose(f);
    }
    long pages = ::sysconf(_SC_AVPHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? uint64_t(pages) * uint64_t(size) : 0;
}

uint64_t PlatformMilliseconds() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::string PlatformTimeStamp() {
    std::time_t now = std::time(nullptr);
    struct tm tmv;
    ::localtime_r(&now, &tmv);
    char buf[64];
    // Same layout as asctime: "Www Mmm dd hh:mm:ss yyyy".
    static const char *days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::snprintf(buf, sizeof buf, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", days[tmv.tm_wday % 7],
                  months[tmv.tm_mon % 12], tmv.tm_mday, tmv.tm_hour, tmv.tm_min, tmv.tm_sec,
                  1900 + tmv.tm_year);
    return buf;
}

int PlatformCompareNoCase(const char *a, const char *b) {
    return ::strcasecmp(a, b);
}

int PlatformCompareNoCaseN(const char *a, const char *b, size_t n) {
    return ::strncasecmp(a, b, n);
}

bool PlatformConsoleIsTerminal() {
    return ::isatty(0) && ::isatty(1);
}

int PlatformConsoleGetKey() {
    std::fflush(stdout);
    struct termios old, raw;
    if (::tcgetattr(0, &old) != 0) return std::getchar();
    raw = old;
    raw.c_lflag &= ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(0, TCSANOW, &raw);
    unsigned char c = 0;
    ssize_t n = ::read(0, &c, 1);
    ::tcsetattr(0, TCSANOW, &old);
    return n == 1 ? c : -1;
}

void PlatformReturnLargeBlocks() {
#if defined(__GLIBC__)
    // 128 KB: the arrays of a region of several thousand segs and up.
    // Smaller ones are had again and again as regions are divided; each
    // time from the system they would cost their pages anew.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}
