#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer and the portable zip, under Wine:
#   windows_installer.sh MODE WINE INSTALLER ZIP FILE-LIST
# MODE CurrentUser or AllUsers. The installer, silent (/S), puts every file of the list in
# place (and nothing the list lacks), a Start-menu entry and an Add/Remove programs entry;
# the installed program starts; the uninstaller (/S) removes every file, the entry and the
# key again. The zip holds exactly the files of the list. Wine runs in FENWO_WINEPREFIX
# (the test run's prefix), else in a prefix of this test's own.
set -euo pipefail
mode=$1 wine=$2 installer=$3 zip=$4 list=$5
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$installer" ] || fail "no installer $installer"
[ -s "$list" ] || fail "no list of the program's files $list"
list=$(realpath "$list")

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
own_prefix=""
if [ -n "${FENWO_WINEPREFIX:-}" ]; then
  export WINEPREFIX=$FENWO_WINEPREFIX
else
  own_prefix=$(mktemp -d)
  export WINEPREFIX=$own_prefix/prefix
fi
cleanup() { [ -z "$own_prefix" ] || { "$(dirname "$wine")/wineserver" -k 2>/dev/null || true; rm -rf -- "$own_prefix"; }; }
trap cleanup EXIT
# The test run's prefix may be in the making by another test: the same lock as CTest's.
mkdir -p "$WINEPREFIX"
exec 9>"$WINEPREFIX/.fenwo-setup.lock"
flock 9
if [ ! -e "$WINEPREFIX/.fenwo-ready" ]; then
  "$wine" wineboot -i >/dev/null 2>&1
  "$(dirname "$wine")/wineserver" -w
  touch "$WINEPREFIX/.fenwo-ready"
fi
exec 9>&-

c=$WINEPREFIX/drive_c
user=$(id -un)
case $mode in
  CurrentUser)
    dir="$c/users/$user/AppData/Local/Programs/Fenwo Paint"
    menu="$c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Fenwo Paint.lnk"
    hive=HKCU ;;
  AllUsers)
    dir="$c/Program Files/Fenwo Paint"
    menu="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Fenwo Paint.lnk"
    hive=HKLM ;;
  *) fail "mode $mode" ;;
esac
key="$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\FenwoPaint"
[ ! -e "$dir" ] || fail "$dir is there before the installer ran"

"$wine" "$installer" /S "/$mode"
[ -f "$dir/fenwopaint.exe" ] || fail "the installer put nothing in $dir"
while IFS= read -r f; do
  [ -f "$dir/$f" ] || fail "not installed: $f"
done < "$list"
# Nothing else: the listed files and the uninstaller.
extra=$(cd "$dir" && find . -type f | sed 's|^\./||' | grep -vxF -f "$list" | grep -vx uninstall.exe || true)
[ -z "$extra" ] || fail "installed without being listed: $extra"
[ -f "$menu" ] || fail "no Start-menu entry $menu"
entry=$("$wine" reg query "$key" 2>/dev/null | tr -d '\r')
grep -q 'DisplayName.*Fenwo Paint' <<< "$entry" || fail "no Add/Remove programs entry $key"
grep -q 'DisplayVersion.*1\.9\.3\.1' <<< "$entry" || fail "the entry's version: $entry"
grep -q 'UninstallString.*uninstall\.exe' <<< "$entry" || fail "no uninstaller named: $entry"

# The installed program finds what it loads.
version=$("$wine" "$dir/fenwopaint.exe" --version 2>&1 | tr -d '\r')
[ "$version" = "Fenwo Paint 1.9.3.1" ] || fail "the installed program said: $version"

# "Start at Login" of this copy, as the program writes it, goes with the copy; one of
# another copy stays (tried both ways in turn, the other copy's first).
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
windir=$("$wine" winepath -w "$dir" 2>/dev/null | tr -d '\r')
[ "$mode" = AllUsers ] && other='"C:\Portable\Fenwo Paint\fenwopaint.exe" --minimized' ||
  other=""
if [ -n "$other" ]; then
  "$wine" reg add "$run_key" /v "Fenwo Paint" /t REG_SZ /d "$other" /f >/dev/null 2>&1
else
  "$wine" reg add "$run_key" /v "Fenwo Paint" /t REG_SZ /d "\"$windir\\fenwopaint.exe\" --minimized" /f >/dev/null 2>&1
fi
"$wine" reg query "$run_key" /v "Fenwo Paint" 2>/dev/null | grep -q REG_SZ ||
  fail "no Start at Login value could be written for the test"

# The uninstaller copies itself away and returns at once: its files are waited for.
"$wine" "$dir/uninstall.exe" /S "/$mode"
for _ in $(seq 300); do
  [ -e "$dir" ] || break
  sleep 0.2
done
[ ! -e "$dir" ] || fail "left after uninstalling: $(cd "$dir" && find . | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "the Start-menu entry is left"
if "$wine" reg query "$key" >/dev/null 2>&1; then fail "the key $key is left"; fi
run_left=$("$wine" reg query "$run_key" /v "Fenwo Paint" 2>/dev/null | tr -d '\r' || true)
if [ -n "$other" ]; then
  grep -qF 'C:\Portable\Fenwo Paint' <<< "$run_left" || fail "another copy's Start at Login was removed: $run_left"
  "$wine" reg delete "$run_key" /v "Fenwo Paint" /f >/dev/null 2>&1
else
  if grep -q 'REG_SZ' <<< "$run_left"; then fail "this copy's Start at Login is left: $run_left"; fi
fi

# The portable zip: one folder with exactly the listed files.
zipped=$(unzip -Z1 "$zip" | grep -v '/$' | sed 's|^[^/]*/||' | sort)
[ "$zipped" = "$(sort "$list")" ] || fail "the zip holds other files: $zipped"
echo "installed for $mode, started, uninstalled; the zip holds the program's files"
