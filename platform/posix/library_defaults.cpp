// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The libraries' defaults, named by the program so that the libraries never look for them.
#include "library_defaults.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cstdlib>

namespace standin {
namespace {

// Variables by which glibc and ICU would open files in a folder of the environment's choosing:
// glibc's locales and character set modules, ICU's data and zone rules. The libraries open
// those without O_NONBLOCK, so a FIFO there would stop the program. Only the system's own are
// taken, as glibc does for a set-user-ID program. Debian's ICU (the packages' and the tar.gz's)
// names no data folder of its own, so ICU then keeps to the data in its library.
constexpr const char* folderVariables[] = {"LOCPATH", "GCONV_PATH", "ICU_DATA",
                                           "ICU_TIMEZONE_FILES_DIR"};

void chooseOnce() {
    for (const char* name : folderVariables) {
        ::unsetenv(name);
    }
    // The stored fields carry no zone, so every formatter works in UTC and shows them as they
    // are. Named before any formatter exists, ICU never asks the host for its zone, which would
    // make glibc read the file that TZ or TZDIR names, a FIFO or an idle pipe too.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
    // ICU takes its default locale from the environment the first time anything asks for it, and
    // some of its own calls ask (a calendar's construction does, whatever locale it is given). A
    // name it cannot read leaves some ICU releases without any default, and that first call then
    // reads through a null locale. So the default is the portable locale the program falls back
    // to, and every locale ICU formats with is one the program chose.
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
}

} // namespace

void chooseLibraryDefaults() {
    static const bool chosen = (chooseOnce(), true);
    static_cast<void>(chosen);
}

} // namespace standin
