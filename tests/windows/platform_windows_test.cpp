// SPDX-License-Identifier: MIT
// The Win32 side of the platform helpers, on the real calls: this executable's own version
// resource, the known folders, a shell link read back, the OS line and the memory counters.
#include "platform/os_description.h"
#include "platform/special_folders.h"

#include <windows.h>
// after windows.h, which they need
#include <objbase.h>
#include <shlguid.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "files/windows/wide_text.h"
#include "platform/form_caption.h"
#include "platform/shortcut.h"
#include "platform/system_figures.h"
#include "platform/version_info.h"

namespace tallybook {
namespace {

// Checks the Win32 helpers against facts reached another way: the values built into this
// executable, the CSIDL constants, and the saved link read again through COM. The version tests
// start from ExecutablePath, while the link tests share a fixture that provides a folder and an
// initialized COM. Figures that differ between machines are held only to bounds and to their order
// among themselves.
TEST(VersionResource, OwnExecutableReadsBack) {
  const std::string exe = ExecutablePath();
  ASSERT_TRUE(exe.ends_with("\\platform_windows_test.exe")) << exe;
  std::optional<TVersionBlock> block = ReadVersionBlock(exe);
  ASSERT_TRUE(block.has_value());
  EXPECT_EQ(block->Translations, std::vector<std::uint32_t>{0x04E40409u});
  EXPECT_EQ(GetVersionValue("FileVersion", exe), TALLYBOOK_VERSION);
  EXPECT_EQ(GetVersionValue("FileDescription", exe), "Tallybook 計算ノート");
  EXPECT_EQ(GetVersionValue("InternalName", exe), "platform_windows_test");
  EXPECT_EQ(GetVersionValue("OriginalFilename", exe), "platform_windows_test.exe");
  // The key must be spelled as it is in the resource. Only a part of the value is compared, since
  // the rest may vary with the toolchain.
  EXPECT_NE(GetVersionValue("DeveropEnvironment", exe).find("mingw-w64"), std::string::npos);
  // The resource holds "Comment", which is not the key "Comments"; "CompanyName" is empty.
  EXPECT_EQ(GetVersionValue("Comments", exe), "");
  EXPECT_EQ(GetVersionValue("CompanyName", exe), "");
  // The caption takes the file name without folder and extension, then " Ver." with the version,
  // then the form's name.
  EXPECT_EQ(FormCaption(exe, GetVersionValue("FileVersion", exe), "InfoForm"),
            std::string("platform_windows_test Ver.") + TALLYBOOK_VERSION + " - InfoForm");
}

TEST(VersionResource, FileWithoutOneGivesEmptyValues) {
  wchar_t system[MAX_PATH];
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  // The folder exists and only the file is missing. The block is then absent, and GetVersionValue
  // turns that into empty text instead of an error.
  const std::string missing = Utf8FromWide(system) + "\\no-such-file.exe";
  EXPECT_FALSE(ReadVersionBlock(missing).has_value());
  EXPECT_EQ(GetVersionValue("FileVersion", missing), "");
}

// Only the end of the path is given, in lower case, because the part before it depends on the user
// and the machine.
struct TFolderCase {
  int Csidl;
  const char* Ending;
};

class KnownFolders : public ::testing::TestWithParam<TFolderCase> {};

TEST_P(KnownFolders, ResolveToExistingFolders) {
  const std::string folder = GetSpecialFolder(GetParam().Csidl);
  std::string lower = folder;
  // The text is UTF-8, so bytes above 0x7F can be negative as char; std::tolower is undefined for
  // those without the cast.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_TRUE(lower.ends_with(GetParam().Ending)) << folder;
  // Converted to wide text first, since a path made from a narrow string would be read in the ANSI
  // code page and could miss a user name in Japanese.
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(WideFromUtf8(folder)))) << folder;
}

INSTANTIATE_TEST_SUITE_P(Ids, KnownFolders,
                         ::testing::Values(TFolderCase{CSIDL_DESKTOP, "\\desktop"},
                                           TFolderCase{CSIDL_STARTUP, "\\programs\\startup"},
                                           TFolderCase{CSIDL_SENDTO, "\\sendto"}));

TEST(KnownFoldersOther, UnknownIdGivesEmptyText) {
  // An id the helper does not serve gives empty text, so callers have to check for that.
  EXPECT_EQ(GetSpecialFolder(5), "");
  EXPECT_EQ(GetDesktopFolder(), GetSpecialFolder(CSIDL_DESKTOP));
  EXPECT_EQ(GetStartupFolder(), GetSpecialFolder(CSIDL_STARTUP));
  EXPECT_EQ(GetSendToFolder(), GetSpecialFolder(CSIDL_SENDTO));
}

// A temporary folder under %TEMP% named with Japanese text, removed at the end.
class ShellLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    folder_ = std::filesystem::path(temp) /
              (L"tallybook-リンク-" + std::to_wstring(GetCurrentProcessId()));
    std::filesystem::create_directories(folder_);
    // COM is set up per thread, and CoCreateInstance in Load fails without it. The CoUninitialize
    // in TearDown is its counterpart.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    CoUninitialize();
  }

  // A field whose getter fails stays empty, so the comparison in the test reports it.
  struct TLink {
    std::wstring Path, Arguments, WorkingDirectory;
  };
  // Reads a link file without the code under test. One COM object is used through two interfaces:
  // IPersistFile loads the file into it, and IShellLinkW then gives the loaded values.
  static TLink Load(const std::wstring& file) {
    TLink read;
    IShellLinkW* link = nullptr;
    IPersistFile* persist = nullptr;
    EXPECT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IShellLinkW, reinterpret_cast<void**>(&link))));
    if (link == nullptr) return read;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
      EXPECT_TRUE(SUCCEEDED(persist->Load(file.c_str(), STGM_READ)));
      wchar_t text[MAX_PATH] = {};
      // SLGP_RAWPATH gives the path as it is stored, with any environment variables left
      // unexpanded.
      if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH))) read.Path = text;
      // The buffer is shared by the three getters; emptying it keeps an earlier value from being
      // taken for the next one.
      text[0] = 0;
      if (SUCCEEDED(link->GetArguments(text, MAX_PATH))) read.Arguments = text;
      text[0] = 0;
      if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH))) read.WorkingDirectory = text;
      // QueryInterface added a reference of its own, so both pointers have to be released.
      persist->Release();
    }
    link->Release();
    return read;
  }

  std::string Folder() const { return Utf8FromWide(folder_.wstring()); }

  std::filesystem::path folder_;
};

TEST_F(ShellLinks, WrittenLinkStartsTheTargetInItsFolderWithTheFixedArgument) {
  const std::string target = ExecutablePath();
  // The trailing backslash must not get into the way: the link is expected directly in the folder,
  // under the given name plus ".lnk".
  CreateShortcut(target, Folder() + "\\", "Tallybook 計算");
  const std::filesystem::path file = folder_ / L"Tallybook 計算.lnk";
  ASSERT_TRUE(std::filesystem::exists(file));
  const TLink link = Load(file.wstring());
  EXPECT_EQ(Utf8FromWide(link.Path), target);
  // Compared letter by letter, so a change to the spelling of the argument fails here.
  EXPECT_EQ(link.Arguments, L"/starup");
  EXPECT_EQ(Utf8FromWide(link.WorkingDirectory), LnkWorkingDirectory(target));
}

TEST_F(ShellLinks, MissingFolderRaisesTheSystemMessage) {
  try {
    CreateShortcut(ExecutablePath(), Folder() + "\\missing\\deeper", "Tallybook");
    // FAIL records the failure and returns from the test; it throws nothing that the handler below
    // could catch.
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    // The wording depends on the language of Windows, so the text only has to be there.
    EXPECT_STRNE(error.what(), "");
  }
  // The missing folders must not be created on the way to the error.
  EXPECT_FALSE(std::filesystem::exists(folder_ / L"missing"));
}

TEST(OsDescription, NamesWindowsAndItsBuild) {
  const std::string name = GetOsName();
  // Only the fixed parts are searched for, as the version and build differ between machines.
  EXPECT_NE(name.find("Windows"), std::string::npos) << name;
  EXPECT_NE(name.find("(Build "), std::string::npos) << name;
}

TEST(SystemFigures, CountersAreTheProcessAndMachinesOwn) {
  const TMemoryStatus memory = ReadMemoryStatus();
  EXPECT_GT(memory.TotalPhys, 0u);
  // Both values come from one reading. Two separate calls could differ, and the order would no
  // longer be certain; the peaks below are compared within one reading for the same reason.
  EXPECT_LE(memory.AvailPhys, memory.TotalPhys);
  EXPECT_LE(memory.AvailPageFile, memory.TotalPageFile);
  EXPECT_GT(memory.TotalVirtual, 0u);
  EXPECT_LE(memory.AvailVirtual, memory.TotalVirtual);
  const TProcessMemoryCounters counters = ReadProcessMemoryCounters();
  // Wine counts no page faults, so PageFaultCount is not checked.
  EXPECT_GT(counters.WorkingSetSize, 0u);
  EXPECT_GE(counters.PeakWorkingSetSize, counters.WorkingSetSize);
  EXPECT_GT(counters.PagefileUsage, 0u);
  EXPECT_GE(counters.PeakPagefileUsage, counters.PagefileUsage);
  EXPECT_GE(counters.QuotaPeakPagedPoolUsage, counters.QuotaPagedPoolUsage);
  EXPECT_GE(counters.QuotaPeakNonPagedPoolUsage, counters.QuotaNonPagedPoolUsage);
  const TProcessTimes times = ReadProcessTimes();
  // Zero is allowed, because a short run may use less time than the clock can show.
  EXPECT_GE(times.KernelSeconds, 0);
  EXPECT_GE(times.UserSeconds, 0);
  EXPECT_GE(times.RunningSeconds, 0);
}

}  // namespace
}  // namespace tallybook
