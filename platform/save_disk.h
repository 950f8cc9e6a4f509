// SPDX-License-Identifier: GPL-3.0-or-later
// The save folder on a POSIX disk: the steps of SaveDisk (core/saveload.h)
// as system calls.
#pragma once

#include <string>

#include "core/console/save_disk.h"

namespace korvanth {

class FileSaveDisk : public SaveDisk {
public:
    FileSaveDisk() = default;
    FileSaveDisk(const FileSaveDisk&) = delete;
    FileSaveDisk& operator=(const FileSaveDisk&) = delete;
    ~FileSaveDisk() override;

    // flock on the folder itself, so no lock file is left in it. A game
    // killed while it holds the lock lets it go with its descriptors.
    LockResult lock(const std::string& folder) override;
    void unlock() override;
    // "<stem>.<pid>-<n>.tmp", made with O_EXCL. Files of that form that are
    // there already were left by a game that died saving (a game removes or
    // renames its own before it lets the lock go), and are removed first.
    std::string create(const std::string& folder, const std::string& stem) override;
    bool write(const std::string& text) override;
    bool sync() override;
    bool close() override;
    bool rename(const std::string& from, const std::string& to) override;
    bool syncFolder(const std::string& folder) override;
    void remove(const std::string& path) override;

    // How long lock() waits for another game's save before it gives up.
    double lockPatienceSeconds = 10;

private:
    int lockFd_ = -1;
    int fileFd_ = -1;
    unsigned counter_ = 0;
};

}  // namespace korvanth
