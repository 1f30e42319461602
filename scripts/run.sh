#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything and starts the notebook window (the batch
# calculator when the build has no window).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
if [ -x build/src/app/tallybook ]; then
  exec build/src/app/tallybook "$@"
fi
echo "run: build/ is configured without the window (TALLYBOOK_BUILD_APP=OFF); starting the batch" \
  "calculator on standard input" >&2
echo "run: type worksheet lines, end with Ctrl+D" >&2
exec build/src/cli/tallybook-calc "$@"
