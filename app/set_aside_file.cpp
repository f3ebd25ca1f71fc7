// Keeping a file the game cannot use as it stands under a name of its own beside it, never over another.
#include "app/set_aside_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string asideName(const std::string& path, const std::string& label, int number) {
    return path + "." + label + "-" + std::to_string(number);
}

// Renames without replacing: false with errno EEXIST when the new name is taken.
bool renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system that cannot refuse by itself: look first.
    struct stat info {};
    if (lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// Every byte left to read from one open file written to the other, then synced.
bool copyContents(int from, int to) {
    char block[4096];
    for (;;) {
        const ssize_t got = read(from, block, sizeof block);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0 && fsync(to) == 0;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(to, block + done, std::size_t(got - done));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                return false;
            }
            done += put;
        }
    }
}

// A new file at aside holding all of source; false when the name is taken (errno EEXIST) or the
// copy failed, which leaves nothing there.
bool copyToNewFile(int source, const std::string& aside) {
    const int copy = open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (copy < 0) {
        return false;
    }
    bool copied = copyContents(source, copy);
    int error = errno;
    if (close(copy) != 0 && copied) {
        copied = false;
        error = errno;
    }
    if (!copied) {
        unlink(aside.c_str());
        errno = error;
    }
    return copied;
}

// Up to size bytes at offset, fewer only at the end of the file; -1 on an error.
ssize_t readAt(int descriptor, char* into, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(descriptor, into + done, size - done, offset + off_t(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += std::size_t(got);
    }
    return ssize_t(done);
}

bool sameContents(int one, int other) {
    char blockOne[4096];
    char blockOther[4096];
    for (off_t offset = 0;; offset += off_t(sizeof blockOne)) {
        const ssize_t gotOne = readAt(one, blockOne, sizeof blockOne, offset);
        const ssize_t gotOther = readAt(other, blockOther, sizeof blockOther, offset);
        if (gotOne < 0 || gotOne != gotOther || std::memcmp(blockOne, blockOther, std::size_t(gotOne)) != 0) {
            return false;
        }
        if (gotOne < ssize_t(sizeof blockOne)) {
            return true;
        }
    }
}

// A regular file at aside holding what the open source holds.
bool holdsSameAs(int source, const std::string& aside) {
    const int kept = open(aside.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (kept < 0) {
        return false;
    }
    struct stat info {};
    const bool same = fstat(kept, &info) == 0 && S_ISREG(info.st_mode) && sameContents(source, kept);
    close(kept);
    return same;
}

} // namespace

std::string setFileAside(const std::string& path, const std::string& label) {
    for (int number = 1; number <= kMaxSetAsideNumber; ++number) {
        const std::string aside = asideName(path, label, number);
        if (renameWithoutReplacing(path, aside)) {
            return aside;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
    return {};
}

std::string copyFileAside(const std::string& path, const std::string& label) {
    const int source = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (source < 0) {
        return {};
    }
    std::string kept;
    for (int number = 1; number <= kMaxSetAsideNumber && kept.empty(); ++number) {
        const std::string aside = asideName(path, label, number);
        if (copyToNewFile(source, aside)) {
            kept = aside;
        } else if (errno != EEXIST) {
            break;
        }
    }
    const int error = errno;
    close(source);
    errno = error;
    return kept;
}

std::string findCopyAside(const std::string& path, const std::string& label) {
    const int source = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (source < 0) {
        return {};
    }
    std::string found;
    // Every number is looked at: the player may have removed an earlier copy.
    for (int number = 1; number <= kMaxSetAsideNumber && found.empty(); ++number) {
        const std::string aside = asideName(path, label, number);
        if (holdsSameAs(source, aside)) {
            found = aside;
        }
    }
    close(source);
    return found;
}
