#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the build, the tests and the notebook need, and only those that are
# missing: apt-get runs only when something is missing. Works as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libpcre2-dev
  libedit-dev bash-completion
  qt6-base-dev qt6-base-dev-tools libqscintilla2-qt6-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic fonts-liberation2
  xvfb xauth x11-apps imagemagick
  desktop-file-utils appstream dpkg-dev file lintian
  # the editor component built from its Debian sources with this tree's patch
  patch
  clang libclang-rt-14-dev
  bc python3 hyperfine time locales xdotool
  # a printed worksheet read back from its PDF
  poppler-utils
  # the window's translations, Qt's own, and the accessibility walk
  qt6-tools-dev qt6-l10n-tools qt6-tools-dev-tools qt6-translations-l10n
  at-spi2-core dbus python3-pyatspi gir1.2-atspi-2.0
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every package is installed"
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

# Another installation (apt, an unattended upgrade, a second setup) holds the package manager's
# locks for minutes; this one waits for it instead of failing.
lock_seconds=600
apt_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
  /var/cache/apt/archives/lock)

# Whether some process has one of the lock files open, as fuser tells; without fuser, from the
# open files in /proc.
locks_held() {
  local lock fd
  for lock in "${apt_locks[@]}"; do
    [ -e "$lock" ] || continue
    if command -v fuser >/dev/null 2>&1; then
      "${sudo_cmd[@]}" fuser "$lock" >/dev/null 2>&1 && return 0
    else
      for fd in /proc/[0-9]*/fd/*; do
        [ "$(readlink "$fd" 2>/dev/null)" = "$lock" ] && return 0
      done
    fi
  done
  return 1
}

wait_for_locks() {
  local waited=0
  while locks_held; do
    if [ "$waited" -ge "$lock_seconds" ]; then
      echo "setup: the package manager is still busy after ${lock_seconds} s" >&2
      return 1
    fi
    [ "$waited" -eq 0 ] && echo "setup: waiting for another package installation to finish" >&2
    sleep 5
    waited=$((waited + 5))
  done
}

# dpkg's own lock wait covers the installation; apt-get update takes the lists lock, which it
# does not wait for, so a lost race with another update is tried again.
apt_get() {
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout="$lock_seconds" "$@"
}
for attempt in 1 2 3; do
  wait_for_locks
  if apt_get update -qq; then
    break
  fi
  [ "$attempt" -lt 3 ] || exit 1
  sleep 10
done
wait_for_locks
apt_get install -y -qq "${missing[@]}"
echo "setup: done"
