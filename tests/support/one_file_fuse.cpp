// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// A FUSE file system of one regular file, to mount over a file: it shows the bytes of the file
// given first (at most 4096), read once at the start, claiming root's owner, mode 0644 and one
// name. What an account without privilege can put under a name with fusermount3. While a file
// CONTENT.stall exists, it answers each request only after 20 s: a daemon that has stopped
// answering, as far as any caller can tell.
//
//     one-file-fuse CONTENT MOUNTPOINT [FUSE OPTIONS...]
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string content;
std::string stallFlag;

void stallWhileFlagged() {
    if (::access(stallFlag.c_str(), F_OK) == 0) {
        std::this_thread::sleep_for(std::chrono::seconds(20));
    }
}

int getAttributes(const char* path, struct stat* status, fuse_file_info* /*file*/) {
    stallWhileFlagged();
    if (std::strcmp(path, "/") != 0) {
        return -ENOENT;
    }
    *status = {};
    status->st_mode = S_IFREG | 0644;
    status->st_nlink = 1;
    status->st_uid = 0;
    status->st_gid = 0;
    status->st_size = static_cast<off_t>(content.size());
    return 0;
}

int openFile(const char* path, fuse_file_info* /*file*/) {
    stallWhileFlagged();
    return std::strcmp(path, "/") == 0 ? 0 : -ENOENT;
}

int readFile(const char* /*path*/, char* buffer, size_t size, off_t offset,
             fuse_file_info* /*file*/) {
    stallWhileFlagged();
    if (offset < 0 || static_cast<size_t>(offset) >= content.size()) {
        return 0;
    }
    const size_t count = std::min(size, content.size() - static_cast<size_t>(offset));
    std::memcpy(buffer, content.data() + offset, count);
    return static_cast<int>(count);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        return 2;
    }
    stallFlag = std::string(argv[1]) + ".stall";
    std::ifstream source(argv[1], std::ios::binary);
    content.assign(std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>());
    content.resize(std::min<size_t>(content.size(), 4096));
    fuse_operations operations{};
    operations.getattr = getAttributes;
    operations.open = openFile;
    operations.read = readFile;
    // FUSE's own arguments: the program's name, the mount point and the options.
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    return fuse_main(static_cast<int>(arguments.size()), arguments.data(), &operations, nullptr);
}
