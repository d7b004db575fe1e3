#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a Windows icon file from an SVG picture: one PNG-compressed image per size, drawn
# by rsvg-convert, in the ICO container (Windows Vista and later read PNG entries).
#   make-ico.sh PICTURE.svg OUT.ico SIZE...      (sizes 1 to 256)
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: $0 PICTURE.svg OUT.ico SIZE..." >&2; exit 2; }
svg=$1 out=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT

# A little-endian number of 2 or 4 bytes, written as octal escapes for printf.
le() {
  local value=$1 bytes=$2 text="" i
  for ((i = 0; i < bytes; i++)); do
    text+=$(printf '\\%03o' $(((value >> (8 * i)) & 255)))
  done
  printf '%s' "$text"
}

count=$#
offset=$((6 + 16 * count))
header=$(le 0 2)$(le 1 2)$(le "$count" 2)
entries=""
for size in "$@"; do
  if ! [[ $size =~ ^[0-9]+$ ]] || [ "$size" -lt 1 ] || [ "$size" -gt 256 ]; then
    echo "$0: not a size: $size" >&2
    exit 2
  fi
  rsvg-convert -w "$size" -h "$size" -f png -o "$work/$size.png" "$svg"
  length=$(stat -c %s "$work/$size.png")
  # Width and height of 256 are written as 0; no palette; 1 plane; 32 bits a pixel.
  entries+=$(le $((size % 256)) 1)$(le $((size % 256)) 1)$(le 0 1)$(le 0 1)
  entries+=$(le 1 2)$(le 32 2)$(le "$length" 4)$(le "$offset" 4)
  offset=$((offset + length))
done
{
  printf "$header$entries"
  for size in "$@"; do cat "$work/$size.png"; done
} > "$out.part"
mv "$out.part" "$out"
