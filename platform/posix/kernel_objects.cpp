// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The registry of the stand-in's open handles, so that a stale or foreign handle fails like on
// Windows instead of touching memory it does not own.
#include "kernel_objects.h"

#include "error_table.h"
#include "seam_hooks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace standin {
namespace {

// The handles open now: a handful at most, so a list searched in turn (a tree would have the C++
// library's tree functions bound at every start).
std::mutex registryLock;
std::vector<KernelObject*>& registry() {
    static std::vector<KernelObject*> objects;
    return objects;
}

} // namespace

HANDLE registerObject(const KernelObject& object) {
    auto owned = std::make_unique<KernelObject>(object);
    const std::lock_guard<std::mutex> hold(registryLock);
    registry().push_back(owned.get());
    seam::recordHeld(owned.get(), true);
    return owned.release();
}

KernelObject* findObject(HANDLE handle, KernelObject::Kind kind) {
    auto* object = static_cast<KernelObject*>(handle);
    const std::lock_guard<std::mutex> hold(registryLock);
    if (std::find(registry().begin(), registry().end(), object) == registry().end() ||
        object->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return object;
}

bool closeObject(HANDLE handle) {
    auto* object = static_cast<KernelObject*>(handle);
    {
        const std::lock_guard<std::mutex> hold(registryLock);
        const auto found = std::find(registry().begin(), registry().end(), object);
        if (found == registry().end()) {
            return false;
        }
        registry().erase(found);
    }
    seam::recordHeld(object, false);
    ::close(object->descriptor);
    delete object;
    return true;
}

bool sizeOf(int descriptor, std::uint64_t& size) {
    struct stat status {};
    if (seam::fstat(descriptor, &status) != 0) {
        setLastErrorFromErrno();
        return false;
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return true;
}

void setInheritable(int descriptor, bool inheritable) {
    const int flags = ::fcntl(descriptor, F_GETFD);
    if (flags != -1) {
        ::fcntl(descriptor, F_SETFD, inheritable ? flags & ~FD_CLOEXEC : flags | FD_CLOEXEC);
    }
}

} // namespace standin
