// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// What ICU and glibc's locale calls are told before the program first uses them.
#pragma once

namespace standin {

// Once per process, before the first ICU call, glibc locale or iconv_open: ICU reads only the
// data built into its library, works in UTC and has the portable locale as its default; glibc
// takes locales and character sets from the system's own folders alone. So no file that the
// environment names, and no zone file, is ever opened on the program's behalf.
void chooseLibraryDefaults();

} // namespace standin
