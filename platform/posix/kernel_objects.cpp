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

#include <memory>
#include <mutex>
#include <set>

namespace standin {
namespace {

std::mutex registryLock;
std::set<KernelObject*>& registry() {
    static std::set<KernelObject*> objects;
    return objects;
}

} // namespace

HANDLE registerObject(const KernelObject& object) {
    auto owned = std::make_unique<KernelObject>(object);
    const std::lock_guard<std::mutex> hold(registryLock);
    registry().insert(owned.get());
    seam::recordHeld(owned.get(), true);
    return owned.release();
}

KernelObject* findObject(HANDLE handle, KernelObject::Kind kind) {
    auto* object = static_cast<KernelObject*>(handle);
    const std::lock_guard<std::mutex> hold(registryLock);
    if (registry().count(object) == 0 || object->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return object;
}

bool closeObject(HANDLE handle) {
    auto* object = static_cast<KernelObject*>(handle);
    {
        const std::lock_guard<std::mutex> hold(registryLock);
        if (registry().erase(object) == 0) {
            return false;
        }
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
