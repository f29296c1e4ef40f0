#pragma once

// A real small file system for tests: a tmpfs of a few pages mounted on a temporary folder (root only), that
// can be filled to the last byte or made read-only. Unmounted when the test ends.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include "support/TestEnv.h"

class SmallDisk {
public:
    explicit SmallDisk(unsigned kib) {
        if (::geteuid() != 0) {
            why_ = "mounting a small tmpfs needs root";
            return;
        }
        const std::string opts = "size=" + std::to_string(kib) + "k,mode=0700";
        if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, opts.c_str()) != 0) {
            why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Ready() const { return mounted_; }
    const std::string& WhyNot() const { return why_; }
    const std::filesystem::path& path() const { return dir_.path(); }

    // Takes every free byte with a filler file; returns how many bytes it holds.
    long FillUp() {
        int fd = ::open((dir_.path() / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0) return -1;
        long total = 0;
        const std::string chunk(4096, 'f');
        for (size_t piece : {size_t{4096}, size_t{1}}) {
            while (::write(fd, chunk.data(), piece) == static_cast<ssize_t>(piece))
                total += static_cast<long>(piece);
        }
        ::close(fd);
        return total;
    }
    // Gives bytes back from the filler.
    bool Free(long bytes) {
        const auto size = std::filesystem::file_size(dir_.path() / "filler");
        return ::truncate((dir_.path() / "filler").c_str(),
                          static_cast<off_t>(size > static_cast<uintmax_t>(bytes) ? size - bytes : 0)) == 0;
    }
    bool MakeReadOnly() {
        return ::mount(nullptr, dir_.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                       nullptr) == 0;
    }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string why_;
};
