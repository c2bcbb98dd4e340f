// The stand-in's part of the test seam: its calls report to the seam themselves, and what the
// process holds is what the stand-in's registries hold.
#include "kernel_objects.h"
#include "seam_hooks.h"
#include "views.h"

namespace seam {

void prepareSeam() {}

void platformReset() {}

unsigned heldObjects() {
    return static_cast<unsigned>(standin::objectCount() + standin::viewCount());
}

} // namespace seam
