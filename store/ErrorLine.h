// SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
//
// SPDX-License-Identifier: MIT

// The lines on standard error that tell the user why a step failed: the step, ": ", then the
// system's text for the code (converted to the console's character set), or "Error " and the code
// when the system has no text for it.
#pragma once

#include "win32.h"

// "Cannot open statistics file: ...": no record could be had (the attachment, VXStatistics.cpp).
void writeCannotOpenStatistics(DWORD code);

// "Cannot show the message box: ...": the box that ends the run could not be shown (WinMain).
void writeCannotShowBox(DWORD code);
