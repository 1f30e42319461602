#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures and builds into build/ (or $1), passing any further arguments to CMake.
# TALLYBOOK_QSCINTILLA_SOURCE= (empty) among them builds with the system's QScintilla.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
generator=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "$dir/CMakeCache.txt" ]; then
  generator=(-G Ninja)
fi
# The window's editor component is built from QScintilla's sources with this tree's patch for
# long lines, unless the arguments name the sources or leave the window out.
qscintilla=()
case " $* " in
  *" -DTALLYBOOK_QSCINTILLA_SOURCE="* | *" -DTALLYBOOK_BUILD_APP=OFF "*) ;;
  *)
    if source_dir=$(scripts/qscintilla-source.sh); then
      qscintilla=(-DTALLYBOOK_QSCINTILLA_SOURCE="$source_dir")
    else
      echo "build: QScintilla's sources are not to be had; the window uses the system's" \
        "QScintilla, which lays a long line out whole at every key" >&2
    fi
    ;;
esac
cmake -S . -B "$dir" "${generator[@]}" "${qscintilla[@]}" "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
