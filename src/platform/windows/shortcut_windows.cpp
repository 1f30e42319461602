// SPDX-License-Identifier: MIT
// A shell link (.lnk) written through the shell-link object's IShellLinkW and IPersistFile.
#include <windows.h>
// after windows.h, which they need
#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shobjidl.h>

#include <stdexcept>
#include <string>

#include "files/windows/wide_text.h"
#include "platform/shortcut.h"

namespace tallybook {

namespace {

[[noreturn]] void RaiseComError(HRESULT result) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length ? Utf8FromWide(std::wstring_view(text, length)) : std::string();
  LocalFree(text);
  throw std::runtime_error(ComErrorText(static_cast<std::uint32_t>(result), message));
}

void Check(HRESULT result) {
  if (FAILED(result)) RaiseComError(result);
}

// Releases a COM interface when the scope ends, also on an error.
template <class T>
struct TComRef {
  T* Ptr = nullptr;
  TComRef() = default;
  TComRef(const TComRef&) = delete;
  TComRef& operator=(const TComRef&) = delete;
  ~TComRef() {
    if (Ptr) Ptr->Release();
  }
  void** Out() { return reinterpret_cast<void**>(&Ptr); }
};

// Nests inside the apartment the program started; starts one when there is none.
struct TComApartment {
  HRESULT Result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  TComApartment() = default;
  TComApartment(const TComApartment&) = delete;
  TComApartment& operator=(const TComApartment&) = delete;
  ~TComApartment() {
    if (SUCCEEDED(Result)) CoUninitialize();
  }
};

}  // namespace

void CreateShortcut(const std::string& target, const std::string& folder,
                    const std::string& linkName) {
  TComApartment apartment;
  TComRef<IUnknown> object;
  Check(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                         IID_IUnknown, object.Out()));
  TComRef<IShellLinkW> link;
  TComRef<IPersistFile> file;
  if (FAILED(object.Ptr->QueryInterface(IID_IShellLinkW, link.Out())) ||
      FAILED(object.Ptr->QueryInterface(IID_IPersistFile, file.Out()))) {
    throw std::runtime_error("Interface not supported");
  }
  link.Ptr->SetArguments(L"/starup");
  link.Ptr->SetPath(WideFromUtf8(target).c_str());
  link.Ptr->SetWorkingDirectory(WideFromUtf8(LnkWorkingDirectory(target)).c_str());
  const std::wstring name = WideFromUtf8(LnkFileName(folder, linkName));
  Check(file.Ptr->Save(name.c_str(), FALSE));
}

}  // namespace tallybook
