// SPDX-License-Identifier: MIT
// The shell's default action, its properties sheet and the work area, through shell32 and user32.
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <QGuiApplication>
#include <QWindow>
#include <string>

#include "files/windows/wide_text.h"
#include "platform/shell.h"

namespace tallybook {

namespace {

// The owner of the shell's windows: the application's active or first top-level window.
HWND OwnerWindow() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  QWindow* window = QGuiApplication::focusWindow();
  if (window == nullptr) {
    for (QWindow* candidate : QGuiApplication::topLevelWindows()) {
      if (candidate->isVisible()) {
        window = candidate;
        break;
      }
    }
  }
  return window ? reinterpret_cast<HWND>(window->winId()) : nullptr;
}

}  // namespace

void ShellOpen(const std::string& fileName, const std::string& parameters) {
  try {
    const std::wstring file = WideFromUtf8(fileName);
    const std::wstring params = WideFromUtf8(parameters);
    const std::wstring directory = WideFromUtf8(ShellExecuteDirectory(fileName));
    ShellExecuteW(OwnerWindow(), nullptr, file.c_str(), params.c_str(), directory.c_str(), SW_SHOW);
  } catch (...) {
  }
}

void ShowFileProperties(const std::string& fileName) {
  try {
    const std::wstring file = WideFromUtf8(fileName);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.hwnd = OwnerWindow();
    info.lpVerb = L"properties";
    info.lpFile = file.c_str();
    info.nShow = 0;
    if (ShellExecuteExW(&info) && info.hProcess != nullptr) CloseHandle(info.hProcess);
  } catch (...) {
  }
}

TRect WorkArea() {
  RECT area{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return {};
  return {area.left, area.top, area.right, area.bottom};
}

}  // namespace tallybook
