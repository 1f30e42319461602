#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The NSIS installer under Wine: a silent install into a folder of its own, the Start-menu entry,
# the uninstaller's registry key, the installed tallybook-calc.exe finding its DLLs, and a silent
# uninstall that takes all of it away again.
#   installer_wine_test.sh <tallybook-<version>-setup.exe>
set -euo pipefail
setup=$1
[ -f "$setup" ] || { echo "FAIL: $setup is missing (build the target windows_dist)" >&2; exit 1; }
drive=$WINEPREFIX/drive_c
folder=TallybookTest-$$
target=$drive/$folder
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Tallybook"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tallybook'
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
trap 'rm -rf "$target"' EXIT
unset DISPLAY

wine "$setup" /S "/D=C:\\$folder" || fail "the installer exited with $?"
for file in tallybook.exe tallybook-calc.exe uninstall.exe Qt6Core.dll Qt6Widgets.dll \
  libstdc++-6.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll LICENSE.txt; do
  [ -f "$target/$file" ] || fail "not installed: $file"
done
[ -f "$menu/Tallybook.lnk" ] || fail "no Start-menu entry"
[ -f "$menu/Uninstall Tallybook.lnk" ] || fail "no Start-menu entry for the uninstaller"
wine reg query "$key" /v DisplayVersion 2>/dev/null | grep -q "$(basename "$setup" | sed 's/^tallybook-//; s/-setup.exe$//')" ||
  fail "no uninstall registration"
answer=$(wine "$target/tallybook-calc.exe" -e "1+2")
[ "$answer" = $'1+2\t＝ 3' ] || fail "the installed tallybook-calc.exe answered: $answer"

# The uninstaller copies itself away and returns at once; its copy does the work.
wine "$target/uninstall.exe" /S || fail "the uninstaller exited with $?"
for _ in $(seq 600); do [ -e "$target" ] || break; sleep 0.1; done
[ -e "$target" ] && fail "left behind: $(cd "$target" && find . | head)"
[ -e "$menu" ] && fail "the Start-menu folder is left"
wine reg query "$key" >/dev/null 2>&1 && fail "the uninstall registration is left"
echo "installed, ran and uninstalled $(basename "$setup") under Wine"
