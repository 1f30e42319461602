#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The rooms of the window's code keep their order: a file in src/app/<room> includes only its own
# room and the rooms before it in src/app/CMakeLists.txt, and no two files include each other
# round a circle. With --self-test, checks that a tree breaking either rule is refused.
set -euo pipefail

check() {
  local app=$1 failed=0
  mapfile -t rooms < <(sed -n 's/^add_subdirectory(\([a-z_]*\))$/\1/p' "$app/CMakeLists.txt")
  declare -A rank=()
  local i
  for i in "${!rooms[@]}"; do rank[${rooms[$i]}]=$i; done
  local edges
  edges=$(mktemp)
  local file room target unit
  while IFS= read -r file; do
    room=${file#"$app"/}
    room=${room%%/*}
    unit=$(basename "${file%.*}")
    while IFS= read -r target; do
      local to=${target%%/*}
      if [ -z "${rank[$room]+x}" ] || [ -z "${rank[$to]+x}" ]; then
        echo "not in a room: $file includes app/$target" >&2
        failed=1
      elif [ "${rank[$to]}" -gt "${rank[$room]}" ]; then
        echo "upward include: $file ($room) includes app/$target" >&2
        failed=1
      fi
      local other
      other=$(basename "${target%.h}")
      [ "$other" != "$unit" ] && echo "$unit $other" >>"$edges"
    done < <(sed -n 's|^#include "app/\([a-z_/]*\.h\)"$|\1|p' "$file")
  done < <(find "$app" -mindepth 2 -name '*.h' -o -mindepth 2 -name '*.cpp')
  if ! tsort "$edges" >/dev/null 2>"$edges.loop"; then
    echo "include circle:" >&2
    cat "$edges.loop" >&2
    failed=1
  fi
  rm -f "$edges" "$edges.loop"
  return "$failed"
}

self_test() {
  local tree
  tree=$(mktemp -d)
  trap 'rm -rf "$tree"' RETURN
  mkdir -p "$tree/low" "$tree/high"
  printf 'add_subdirectory(low)\nadd_subdirectory(high)\n' >"$tree/CMakeLists.txt"
  printf '#include "app/low/a.h"\n' >"$tree/high/b.cpp"
  printf '#include "app/low/a.h"\n' >"$tree/low/a.cpp"
  check "$tree" || { echo "self-test: a sound tree was refused" >&2; return 1; }
  printf '#include "app/high/b.h"\n' >"$tree/low/a.cpp"
  if check "$tree" 2>/dev/null; then echo "self-test: upward include passed" >&2; return 1; fi
  printf '#include "app/low/c.h"\n' >"$tree/low/a.cpp"
  printf '#include "app/low/a.h"\n' >"$tree/low/c.cpp"
  if check "$tree" 2>/dev/null; then echo "self-test: circle passed" >&2; return 1; fi
  echo "self-test passed"
}

if [ "${1:-}" = --self-test ]; then
  self_test
else
  check "${1:?usage: rooms_check.sh SRC_APP_DIR | --self-test}"
fi
