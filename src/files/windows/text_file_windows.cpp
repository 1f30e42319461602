// SPDX-License-Identifier: MIT
// Reading a whole file by its UTF-16 name, and the system's messages.
#include <windows.h>

#include <string>

#include "files/text_file.h"
#include "files/windows/file_windows.h"
#include "files/windows/wide_text.h"

namespace tallybook {

// Loads a file into memory byte for byte and words Win32 failures: ReadFileBytes hands the error
// code of a failed open or read to WindowsError and throws the text as EFileError.
std::string WindowsError(const std::string& what, const std::string& path, std::uint32_t error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length ? Utf8FromWide(std::wstring_view(text, length)) : std::string();
  // FormatMessageW allocated the buffer; after a failure text is still null, which LocalFree
  // accepts.
  LocalFree(text);
  // System messages end in a line break: "Access is denied.\r\n" becomes "Access is denied".
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  if (message.empty()) message = "error " + std::to_string(error);
  return what + " \"" + path + "\": " + message;
}

std::string ReadFileBytes(const std::string& path) {
  const std::wstring name = WideFromUtf8(path);
  HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    throw EFileError(WindowsError("Cannot open", path, GetLastError()));
  std::string bytes;
  LARGE_INTEGER size{};
  // The size only reserves memory; the loop reads until the end, even if the size query fails or
  // the file grows.
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0) {
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  }
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      // Saved before CloseHandle, which may change the thread's last error.
      const DWORD error = GetLastError();
      CloseHandle(file);
      throw EFileError(WindowsError("Cannot read", path, error));
    }
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  CloseHandle(file);
  return bytes;
}

}  // namespace tallybook
