// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/save_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace korvanth {

namespace {

// A name of the form "<stem>.<digits>-<digits>.tmp".
bool LeftByASave(const std::string& name, const std::string& stem) {
    // The length test comes first: it makes sure that name[stem.size()] exists and that something
    // follows the dot.
    if (name.size() <= stem.size() + 1 || name.compare(0, stem.size(), stem) != 0 || name[stem.size()] != '.')
        return false;
    std::string rest = name.substr(stem.size() + 1);
    const std::string tail = ".tmp";
    if (rest.size() <= tail.size() || rest.compare(rest.size() - tail.size(), tail.size(), tail) != 0) return false;
    rest.resize(rest.size() - tail.size());
    // With stem "game", "game.412-3.tmp" has been cut down to "412-3" here. The first dash must
    // have text on both sides; a second dash fails the digit test below.
    auto dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == rest.size()) return false;
    for (std::size_t i = 0; i < rest.size(); ++i)
        if (i != dash && (rest[i] < '0' || rest[i] > '9')) return false;
    return true;
}

void Nap(double seconds) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(seconds);
    t.tv_nsec = static_cast<long>((seconds - static_cast<double>(t.tv_sec)) * 1e9);
    // nanosleep puts the time still left back into t, so a nap broken by a signal goes on for the
    // rest and does not start over.
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

}  // namespace

FileSaveDisk::~FileSaveDisk() {
    if (fileFd_ >= 0) ::close(fileFd_);
    if (lockFd_ >= 0) ::close(lockFd_);
}

SaveDisk::LockResult FileSaveDisk::lock(const std::string& folder) {
    // A lock still held from an earlier call goes first. flock counts a second open of the folder
    // as another holder, so this object would otherwise wait for itself.
    unlock();
    lockFd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockFd_ < 0) return LockResult::Failed;
    const double step = 0.01;
    for (double waited = 0;; waited += step) {
        if (flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return LockResult::Held;
        if (errno == EINTR) continue;
        // A file system that keeps no such locks: the save goes on without.
        if (errno != EWOULDBLOCK) return LockResult::Held;
        // The test stands after the try, so a patience of 0 still tries once. `waited` adds up
        // steps and reads no clock: 10 seconds are about a thousand tries.
        if (waited >= lockPatienceSeconds) break;
        Nap(step);
    }
    unlock();
    return LockResult::Busy;
}

void FileSaveDisk::unlock() {
    // Closing the descriptor is what lets the flock go.
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

// Call this with the lock held: the clearing below goes by the form of the name, whatever its pid,
// and would take a file another game is still writing. An empty result means no file could be
// made.
std::string FileSaveDisk::create(const std::string& folder, const std::string& stem) {
    if (fileFd_ >= 0) ::close(fileFd_);
    fileFd_ = -1;
    std::string dir = folder.empty() ? "." : folder;
    if (DIR* d = opendir(dir.c_str())) {
        // The names are gathered first and unlinked after closedir, since POSIX leaves open what
        // readdir returns for entries removed while it reads.
        std::vector<std::string> stale;
        while (dirent* e = readdir(d))
            if (LeftByASave(e->d_name, stem)) stale.emplace_back(e->d_name);
        closedir(d);
        for (const auto& name : stale) ::unlink((dir + "/" + name).c_str());
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path =
            dir + "/" + stem + "." + std::to_string(getpid()) + "-" + std::to_string(++counter_) + ".tmp";
        fileFd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fileFd_ >= 0) return path;
        // A name already taken moves on to the next counter value; another error, such as a folder
        // that cannot be written, would not change with the name.
        if (errno != EEXIST) return {};
    }
    return {};
}

bool FileSaveDisk::write(const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write may take just part of the text, so the loop goes on from where it stopped.
        ssize_t n = ::write(fileFd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool FileSaveDisk::sync() { return fileFd_ >= 0 && fsync(fileFd_) == 0; }

bool FileSaveDisk::close() {
    int fd = fileFd_;
    // Forgotten before it is closed, so that after a failed close nothing here closes the same
    // number again, which may by then belong to another file.
    fileFd_ = -1;
    return fd >= 0 && ::close(fd) == 0;
}

bool FileSaveDisk::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool FileSaveDisk::syncFolder(const std::string& folder) {
    // A rename changes the folder's own entries, so syncing the file alone does not put the new
    // name on the disk.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // A folder that cannot be synced on its own (EINVAL) has nothing to sync.
    bool ok = fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

void FileSaveDisk::remove(const std::string& path) {
    if (fileFd_ >= 0) ::close(fileFd_);
    fileFd_ = -1;
    ::unlink(path.c_str());
}

SaveDisk& SystemSaveDisk() {
    static FileSaveDisk disk;
    return disk;
}

}  // namespace korvanth
