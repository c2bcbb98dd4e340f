#!/bin/sh

# SPDX-FileCopyrightText: 2026 Vexmoor Radio Group
#
# SPDX-License-Identifier: MIT

# Debian's own i386 wine, for the 32-bit Windows build: fetched and unpacked into ROOT, never
# installed (an installed wine32 takes over the loader that /usr/bin/wine starts and breaks the
# 64-bit tests). These machines run no 32-bit code natively and have no binfmt_misc, so its
# programs run through qemu-i386, served by the installed 64-bit wineserver (run-under-wine with
# VX_WINE32_ROOT set). Needs dpkg to know the i386 architecture (scripts/install-deps sees to it).
# Usage: unpack-wine32.sh ROOT     Does nothing when ROOT is complete.
set -eu
root=$(realpath -m "$1")
[ -f "$root/.complete" ] && exit 0
rm -rf "$root"
mkdir -p "$root"
# apt downloads as its own unprivileged user, _apt, into a folder that user may write; into one
# of root's (as the build tree's would be) it downloads as root, with an alarming warning.
debs=$(mktemp -d)
trap 'rm -rf "$debs"' EXIT
# A shell runs no EXIT trap when a signal ends it: these exit, so that it runs.
trap 'exit 129' HUP; trap 'exit 130' INT; trap 'exit 143' TERM
chown _apt "$debs" 2>/dev/null || true
packages=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances wine32:i386 wine32-preloader:i386 libwine:i386 |
    grep -E '^[a-z0-9].*:i386$' | sort -u)
(cd "$debs" && apt-get download -q $packages </dev/null >/dev/null)
for deb in "$debs"/*.deb; do
    dpkg-deb -x "$deb" "$root"
done

# Wine 8 starts every new process as "BINDIR/wine-preloader BINDIR/wine ...": this script in the
# preloader's place hands that call to qemu running the real static preloader (without it each
# process spends over a minute reserving memory under qemu).
bindir=$root/usr/lib/wine
rm -f "$bindir/wine-preloader"
cat >"$bindir/wine-preloader" <<SCRIPT
#!/bin/sh
exec qemu-i386 -L "$root" "$bindir/wine-preloader.static" "\$@"
SCRIPT
chmod 755 "$bindir/wine-preloader"

# The commands run-under-wine puts first on PATH: wine through qemu, and the 64-bit wineserver.
mkdir -p "$root/bin"
cat >"$root/bin/wine" <<SCRIPT
#!/bin/sh
exec qemu-i386 -L "$root" "$bindir/wine-preloader.static" "$bindir/wine" "\$@"
SCRIPT
printf '#!/bin/sh\nexec /usr/lib/wine/wineserver64 "$@"\n' >"$root/bin/wineserver"
chmod 755 "$root/bin/wine" "$root/bin/wineserver"

# zlib1.dll, made as libwine's postinst makes it: MinGW's DLL with wine's builtin marker.
mingw=/usr/i686-w64-mingw32/lib/zlib1.dll
{
    head -c 64 "$mingw"
    printf '%b' 'Wine builtin DLL'
    printf '%b' '\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0'
    tail -c +97 "$mingw"
} >"$root/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"
# What was unpacked, with the versions: the runner's copy of a made prefix is named after it.
(cd "$debs" && ls) >"$root/.packages"
touch "$root/.complete"
