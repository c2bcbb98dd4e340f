# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

"""The SPDX licences a licence text or a source's licence header states, read from its words:
the release checks take each licence from the text itself, never from a name given beside it."""

import re

PUBLIC_DOMAIN = "LicenseRef-public-domain"

# Each licence by the words that only its text has; the BSD licences are told apart by their
# conditions, below. The tz database's notice, mingw-w64's "placed in the Public Domain" and
# "NOT COPYRIGHTED", and pformat's "without restriction of copyright" all give up copyright.
MARKS = [
    (r"UNICODE LICENSE V3", "Unicode-3.0"),
    (r"UNICODE, INC\. LICENSE AGREEMENT - DATA FILES AND SOFTWARE", "Unicode-DFS-2016"),
    (r"ICU License - ICU 1\.8\.1 to ICU 57\.1", "ICU"),
    (r"Nara Institute of Science\s+and Technology", "NAIST-2003"),
    (r"Zope Public License \(ZPL\) Version 2\.1", "ZPL-2.1"),
    (r"Permission to use, copy, modify, and distribute this software and its documentation for"
     r" any purpose and without fee is hereby granted.*Lucent", "SMLNJ"),
    (r"Permission to use, copy, modify, and distribute this software is freely granted, provided"
     r" that this notice is preserved", "SunPro"),
    (r"Permission is hereby granted, free of charge, to any person obtaining a copy of this"
     r" software and associated documentation files .*subject to the following conditions",
     "MIT"),
    (r"(is|are) in the public domain|placed in the Public Domain|THIS SOFTWARE IS NOT COPYRIGHTED"
     r"|without restriction of copyright", PUBLIC_DOMAIN),
]


def words(text):
    """The text's words, without comment marks, on one line."""
    text = re.sub(r"^([ \t]*(/\*+|\*+/|\*|#|//|;))+", " ", text, flags=re.MULTILINE)
    return " ".join(text.split())


def bsd_licences(text):
    """One BSD licence for each "Redistribution and use" grant but the ZPL's: with the clause that
    forbids the use of the holders' names to endorse, the three-clause one, else the two-clause
    one."""
    found = set()
    grants = re.split(r"(?=Redistribution and use in source and binary forms)", text)[1:]
    for grant in grants:
        grant = re.split(r"THIS SOFTWARE IS PROVIDED", grant, flags=re.IGNORECASE)[0]
        if re.search(r"Servicemarks \(sm\) or Trademarks \(tm\)", grant):
            continue  # the ZPL's own conditions
        found.add("BSD-3-Clause" if re.search(r"endorse or promote", grant) else "BSD-2-Clause")
    return found


def licences_in(text):
    """The SPDX licences that a licence text or header states."""
    flat = words(text)
    found = {spdx for mark, spdx in MARKS if re.search(mark, flat, re.IGNORECASE)}
    return found | bsd_licences(flat)
