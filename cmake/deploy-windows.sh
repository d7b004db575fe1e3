#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts a Windows program in a folder of its own with what it loads, and nothing else:
# the DLLs named in its import tables (and theirs, found in the given folders; the others
# are the system's), the Qt plug-ins it loads, and their DLLs. Also writes the lists of
# those files for the installer. The copies lose their debugging sections (MinGW's C++
# runtime is three quarters of it), nothing that runs.
#
#   deploy-windows.sh OBJDUMP STRIP OUT NSIS-LISTS SEARCH-DIRS PLUGIN-DIR EXE [PLUGIN...]
#     SEARCH-DIRS  folders of DLLs, separated by ':'
#     PLUGIN       a plug-in's path under PLUGIN-DIR (platforms/qwindows.dll), copied to
#                  the same path under OUT, where Qt looks for it beside the program
set -euo pipefail
[ $# -ge 7 ] || { echo "usage: $0 OBJDUMP STRIP OUT NSIS-LISTS SEARCH-DIRS PLUGIN-DIR EXE [PLUGIN...]" >&2; exit 2; }
objdump=$1 strip=$2 out=$3 lists=$4 search=$5 plugins=$6 exe=$7
shift 7

rm -rf -- "$out"
mkdir -p "$out" "$lists"
queue=("$exe")
files=("$(basename "$exe")")
cp "$exe" "$out/"
for plugin in "$@"; do
  [ -f "$plugins/$plugin" ] || { echo "$0: no plug-in $plugins/$plugin" >&2; exit 1; }
  mkdir -p "$out/$(dirname "$plugin")"
  cp "$plugins/$plugin" "$out/$plugin"
  queue+=("$plugins/$plugin")
  files+=("$plugin")
done

# Import names are compared without regard to case, as Windows does.
declare -A seen=()
IFS=: read -r -a dirs <<< "$search"
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  while read -r dll; do
    key=${dll,,}
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    for dir in "${dirs[@]}"; do
      found=$(find "$dir" -maxdepth 1 -iname "$dll" -print -quit 2>/dev/null)
      if [ -n "$found" ]; then
        cp "$found" "$out/"
        files+=("$(basename "$found")")
        queue+=("$found")
        break
      fi
    done
  done < <("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
done

for f in "${files[@]}"; do
  "$strip" --strip-debug "$out/$f"
done

# The installer's lists: each file installed, and removed again with its folders.
{
  for f in "${files[@]}"; do
    d=$(dirname "$f")
    if [ "$d" = . ]; then
      echo "SetOutPath \"\$INSTDIR\""
    else
      echo "SetOutPath \"\$INSTDIR\\${d//\//\\}\""
    fi
    echo "File \"$out/$f\""
  done
  echo "SetOutPath \"\$INSTDIR\""
} > "$lists/install-files.nsh"
{
  for f in "${files[@]}"; do echo "Delete \"\$INSTDIR\\${f//\//\\}\""; done
  for f in "${files[@]}"; do
    d=$(dirname "$f")
    if [ "$d" != . ]; then echo "RMDir \"\$INSTDIR\\${d//\//\\}\""; fi
  done | sort -u
} > "$lists/uninstall-files.nsh"
printf '%s\n' "${files[@]}" > "$lists/files.txt"
