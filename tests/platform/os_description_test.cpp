// SPDX-License-Identifier: MIT
// The operating-system description rules over version records and registry answers, and the
// Linux line.
#include "platform/os_description.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <stdexcept>
#include <utility>

namespace tallybook {
namespace {

using namespace std::string_literals;

// Builds the answers of an NT system where both version queries succeed. The parameters take the
// product type before the suite mask, while the record lists the suite first, so the two trade
// places in the braces below.
TOsQueryAnswers Extended(std::uint32_t major, std::uint32_t minor, std::uint32_t build,
                         std::uint8_t productType, std::uint16_t suite, const char* csd) {
  TOsQueryAnswers answers;
  answers.ExtendedQueryOk = true;
  answers.BasicQueryOk = true;
  answers.Record = {major, minor, build, VER_PLATFORM_WIN32_NT, csd, suite, productType};
  return answers;
}

// An NT system that knows only the 148-byte record, with a ProductOptions key holding `type`.
TOsQueryAnswers Basic(std::uint32_t major, std::uint32_t minor, std::uint32_t build,
                      const char* csd, std::optional<std::string> type) {
  TOsQueryAnswers answers;
  answers.BasicQueryOk = true;
  // Only five values are given, so suite and product type keep their defaults. ExtendedQueryOk is
  // not set here either, which leaves the registry value to name the product.
  answers.Record = {major, minor, build, VER_PLATFORM_WIN32_NT, csd};
  answers.ProductOptionsKeyOpens = true;
  // An empty optional stands for a key that opens but whose value cannot be read.
  answers.ProductTypeValue = std::move(type);
  return answers;
}

// Builds the answers of a Windows 9x system. The expected detailed texts for this platform print
// no build number, so one fixed build serves every version in the table.
TOsQueryAnswers Windows9x(std::uint32_t major, std::uint32_t minor, const char* csd) {
  TOsQueryAnswers answers;
  answers.BasicQueryOk = true;
  answers.Record = {major, minor, 0x040A08AEu, VER_PLATFORM_WIN32_WINDOWS, csd};
  return answers;
}

// Takes the answers by value and returns the changed copy, so the builders nest, as in
// WithHotfix(Extended(...)), and no row affects another.
TOsQueryAnswers WithHotfix(TOsQueryAnswers answers) {
  answers.HotfixQ246009KeyOpens = true;
  return answers;
}

// Closes the key but leaves ProductTypeValue filled. The row that uses it holds "WINNT" and still
// expects the bare "Microsoft Windows NT ", which proves that the value is ignored when the key
// does not open.
TOsQueryAnswers WithoutKey(TOsQueryAnswers answers) {
  answers.ProductOptionsKeyOpens = false;
  return answers;
}

// Replaces only the platform id. The version numbers stay plausible, so the row shows that the
// platform decides before they do: XP's 5.1 with platform 3 gives "Unknown".
TOsQueryAnswers WithPlatform(TOsQueryAnswers answers, std::uint32_t platform) {
  answers.Record.PlatformId = platform;
  return answers;
}

TOsQueryAnswers NoQuery() {
  // The record is filled with valid XP data before both flags are cleared. Code that read the
  // record without checking the flags would answer "Windows XP" and fail the row.
  TOsQueryAnswers answers = Extended(5, 1, 2600, 1, 0, "");
  answers.ExtendedQueryOk = answers.BasicQueryOk = false;
  return answers;
}

// Name becomes the suffix of the generated test name through the lambda at the end of the table,
// so it must be unique there and hold only characters that GoogleTest accepts in names.
struct TDetailedCase {
  const char* Name;
  TOsQueryAnswers Answers;
  const char* Expected;
};

class DetailedOsVersion : public ::testing::TestWithParam<TDetailedCase> {};

TEST_P(DetailedOsVersion, Text) {
  EXPECT_EQ(GetDetailedOsVersion(GetParam().Answers), GetParam().Expected);
}

// 255 letters and a NUL make 256 bytes, which the lookup rejects. The row Nt4RegistryValueAtLimit
// holds 5 + 250 = 255 bytes and is accepted, so the two rows fix the limit from both sides.
const std::string kTooLong = std::string(255, 'W') + '\0';

// Suite bits are ranked: 0x0082 holds both the 0x0080 and 0x0002 bits and gives Datacenter. Web
// Edition appears for 0x0400 but not for 0x0410, which falls to Standard. Only the low 16 bits of
// the build are printed: 0x00010A28 gives 0x0A28, or 2600. The extended path puts a blank before
// the service pack even when that is empty, hence two blanks before "(Build"; the registry path
// puts none, hence "4.0Service Pack 5". The 6a hotfix counts only with service pack 6, whatever
// its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetailedOsVersion,
    ::testing::Values(
        TDetailedCase{"XpProfessional", Extended(5, 1, 2600, 1, 0, "Service Pack 2"),
                      "Microsoft Windows XP Professional Service Pack 2 (Build 2600)"},
        TDetailedCase{"XpHome", Extended(5, 1, 2600, 1, 0x0200, "Service Pack 2"),
                      "Microsoft Windows XP Home Edition Service Pack 2 (Build 2600)"},
        TDetailedCase{"Server2003Web", Extended(5, 2, 3790, 3, 0x0400, ""),
                      "Microsoft Windows .NET Server 2003 family, Web Edition  (Build 3790)"},
        TDetailedCase{"Server2003BladeAndMore", Extended(5, 2, 3790, 3, 0x0410, ""),
                      "Microsoft Windows .NET Server 2003 family, Standard Edition  (Build 3790)"},
        TDetailedCase{
            "Server2003Datacenter", Extended(5, 2, 3790, 3, 0x0082, ""),
            "Microsoft Windows .NET Server 2003 family, Datacenter Edition  (Build 3790)"},
        TDetailedCase{
            "Server2003Enterprise", Extended(5, 2, 3790, 3, 0x0002, ""),
            "Microsoft Windows .NET Server 2003 family, Enterprise Edition  (Build 3790)"},
        TDetailedCase{"Win2000Datacenter", Extended(5, 0, 2195, 3, 0x0080, "Service Pack 4"),
                      "Microsoft Windows 2000 Datacenter Server Service Pack 4 (Build 2195)"},
        TDetailedCase{"Win2000Advanced", Extended(5, 0, 2195, 3, 0x0002, "Service Pack 4"),
                      "Microsoft Windows 2000 Advanced Server Service Pack 4 (Build 2195)"},
        TDetailedCase{"Win2000Server", Extended(5, 0, 2195, 3, 0, "Service Pack 4"),
                      "Microsoft Windows 2000 Server Service Pack 4 (Build 2195)"},
        TDetailedCase{"Win2000DomainController", Extended(5, 0, 2195, 2, 0, "Service Pack 4"),
                      "Microsoft Windows 2000 Service Pack 4 (Build 2195)"},
        TDetailedCase{"Nt4Sp6aHotfix", WithHotfix(Extended(4, 0, 1381, 1, 0, "service pack 6")),
                      "Microsoft Windows NT Workstation 4.0 Service Pack 6a (Build 1381)"},
        TDetailedCase{"Nt4Sp6NoHotfix", Extended(4, 0, 1381, 1, 0, "SERVICE PACK 6"),
                      "Microsoft Windows NT Workstation 4.0 SERVICE PACK 6 (Build 1381)"},
        TDetailedCase{"Nt4Sp5HotfixIgnored",
                      WithHotfix(Extended(4, 0, 1381, 1, 0, "Service Pack 5")),
                      "Microsoft Windows NT Workstation 4.0 Service Pack 5 (Build 1381)"},
        TDetailedCase{"Nt4ServerEnterprise", Extended(4, 0, 1381, 3, 0x0002, ""),
                      "Microsoft Windows NT Server 4.0, Enterprise Edition  (Build 1381)"},
        TDetailedCase{"Nt4RegistryWinNt", Basic(4, 0, 1381, "Service Pack 5", "WinNt"s),
                      "Microsoft Windows NT Workstation 4.0Service Pack 5 (Build 1381)"},
        TDetailedCase{"Nt4RegistryLanmanWithNul",
                      Basic(4, 0, 1381, "Service Pack 5", std::string("lanmannt\0x", 10)),
                      "Microsoft Windows NT Server 4.0Service Pack 5 (Build 1381)"},
        TDetailedCase{"Nt4RegistryServerNt", Basic(4, 0, 1381, "Service Pack 5", "ServerNT"s),
                      "Microsoft Windows NT Advanced Server 4.0Service Pack 5 (Build 1381)"},
        TDetailedCase{"Nt4RegistryOther", Basic(4, 0, 1381, "Service Pack 5", "Terminal"s),
                      "Microsoft Windows NT 4.0Service Pack 5 (Build 1381)"},
        TDetailedCase{"Nt4RegistryKeyMissing",
                      WithoutKey(Basic(4, 0, 1381, "Service Pack 5", "WINNT"s)),
                      "Microsoft Windows NT "},
        TDetailedCase{"Nt4RegistryValueUnreadable",
                      Basic(4, 0, 1381, "Service Pack 5", std::nullopt), "Microsoft Windows NT "},
        TDetailedCase{"Nt4RegistryValueTooLong", Basic(4, 0, 1381, "Service Pack 5", kTooLong),
                      "Microsoft Windows NT "},
        TDetailedCase{"Nt4RegistryValueAtLimit",
                      Basic(4, 0, 1381, "", std::string("WINNT") + std::string(250, '\0')),
                      "Microsoft Windows NT Workstation 4.0 (Build 1381)"},
        TDetailedCase{"NtWithoutServicePack", Extended(5, 1, 2600, 1, 0, ""),
                      "Microsoft Windows XP Professional  (Build 2600)"},
        TDetailedCase{"BuildLow16Bits", Extended(5, 1, 0x00010A28, 1, 0, ""),
                      "Microsoft Windows XP Professional  (Build 2600)"},
        TDetailedCase{"Version61Workstation", Extended(6, 1, 7601, 1, 0x0200, "Service Pack 1"),
                      "Windows NT product family? Home Edition Service Pack 1 (Build 7601)"},
        TDetailedCase{"Version60Server", Extended(6, 0, 6002, 3, 0, "Service Pack 2"),
                      "Windows NT product family? Server 4.0 Service Pack 2 (Build 6002)"},
        TDetailedCase{"Version60ServerEnterprise", Extended(6, 0, 6002, 3, 2, ""),
                      "Windows NT product family? Server 4.0, Enterprise Edition  (Build 6002)"},
        TDetailedCase{"Version53", Extended(5, 3, 1, 1, 0, ""),
                      "Windows NT product family? Professional  (Build 1)"},
        TDetailedCase{"Windows95Osr2", Windows9x(4, 0, " B"), "Microsoft Windows 95 OSR2 "},
        TDetailedCase{"Windows95OsrC", Windows9x(4, 0, " C"), "Microsoft Windows 95 OSR2 "},
        TDetailedCase{"Windows95Plain", Windows9x(4, 0, "B"), "Microsoft Windows 95 "},
        TDetailedCase{"Windows98Se", Windows9x(4, 10, " A "), "Microsoft Windows 98 SE "},
        TDetailedCase{"Windows98", Windows9x(4, 10, ""), "Microsoft Windows 98 "},
        TDetailedCase{"WindowsMe", Windows9x(4, 90, " A"), "Microsoft Windows Millennium Edition"},
        TDetailedCase{"Windows9xUnknownVersion", Windows9x(4, 3, ""), "Unknown"},
        TDetailedCase{"Win32s", WithPlatform(Windows9x(3, 1, ""), 0), "Microsoft Win32s"},
        TDetailedCase{"OtherPlatform", WithPlatform(Extended(5, 1, 2600, 1, 0, ""), 3), "Unknown"},
        TDetailedCase{"NoQuerySucceeds", NoQuery(), "Unknown"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Holds a bare record without query flags, because GetSimpleOsVersion takes only the record and
// cannot tell a failed query from a zeroed one.
struct TSimpleCase {
  TOsVersionRecord Record;
  const char* Expected;
};

class SimpleOsVersion : public ::testing::TestWithParam<TSimpleCase> {};

TEST_P(SimpleOsVersion, Text) {
  EXPECT_EQ(GetSimpleOsVersion(GetParam().Record), GetParam().Expected);
}

// The build is printed with all 32 bits and as a signed number, unlike in the detailed text:
// 0x040A08AE gives 67766446 and 0xFFFFFFFF gives -1. The service pack text is not trimmed, so " A
// " leaves two blanks after the colon. Platform 7 has no name, so its line starts with the blank
// that follows the name.
INSTANTIATE_TEST_SUITE_P(
    Records, SimpleOsVersion,
    ::testing::Values(
        TSimpleCase{{4, 10, 0x040A08AEu, 1, " A "},
                    "Windows 95 Version 4.10 (Build 67766446 :  A )"},
        TSimpleCase{{5, 1, 2600, 2, "Service Pack 2"},
                    "Windows NT Version 5.1 (Build 2600 : Service Pack 2)"},
        TSimpleCase{{3, 1, 0xFFFFFFFFu, 0, ""}, "Windows 3.1 Version 3.1 (Build -1 : )"},
        TSimpleCase{{}, "Windows 3.1 Version 0.0 (Build 0 : )"},  // a failed query leaves zeros
        TSimpleCase{{1, 2, 3, 7, "x"}, " Version 1.2 (Build 3 : x)"}));

// An id outside 0 to 2 gives an empty name instead of an error, and GetSimpleOsVersion then puts
// nothing before " Version".
TEST(PlatformName, ThreeKnownIds) {
  EXPECT_EQ(GetPlatformName(0), "Windows 3.1");
  EXPECT_EQ(GetPlatformName(1), "Windows 95");
  EXPECT_EQ(GetPlatformName(2), "Windows NT");
  EXPECT_EQ(GetPlatformName(3), "");
}

TEST(OsNameFallbacks, EachStepOnlyWhenThePreviousRaises) {
  // Makes a source that returns a fixed text. The inner lambda keeps only the pointer, which is
  // enough because the arguments are string literals and outlive it.
  auto text = [](const char* t) { return [t] { return std::string(t); }; };
  // The return type has to be written out: a body that only throws would be deduced as void, and
  // the source could not stand in for one that returns text.
  auto raise = []() -> std::string { throw std::runtime_error("out of memory"); };
  EXPECT_EQ(GetOsName(text("detailed"), text("simple")), "detailed");
  // "Unknown" is a normal answer, so the simple text is not tried. Only an exception moves on to
  // the next step, and when both sources raise, the fixed "Microsoft Windows" remains.
  EXPECT_EQ(GetOsName(text("Unknown"), text("simple")), "Unknown");
  EXPECT_EQ(GetOsName(raise, text("simple")), "simple");
  EXPECT_EQ(GetOsName(raise, raise), "Microsoft Windows");
}

TEST(OsVersionLine, OnlyTheFirstMicrosoftWithItsCaseGoes) {
  // Each pair is the input and the expected line. The word goes together with the blank after it
  // and may stand anywhere: "A Microsoft Windows" becomes "A Windows". One removal is the limit,
  // so "Microsoft Microsoft Windows" keeps its second word.
  const std::pair<const char*, const char*> cases[] = {
      {"Microsoft Windows XP Professional Service Pack 2 (Build 2600)",
       "Windows XP Professional Service Pack 2 (Build 2600)"},
      {"Windows NT product family? ", "Windows NT product family? "},
      {"Microsoft Microsoft Windows", "Microsoft Windows"},
      {"A Microsoft Windows", "A Windows"},
      {"microsoft Windows", "microsoft Windows"},
      {"Microsoft", "Microsoft"},  // no blank after it
      {"", ""},
  };
  // Printing the input names the failing pair, since all of them run inside one test.
  for (const auto& [name, line] : cases) EXPECT_EQ(WithoutFirstMicrosoft(name), line) << name;
}

// The first three fields are passed in this order to LinuxOsDescription, and Expected is the
// joined line.
struct TLinuxCase {
  const char* PrettyName;
  const char* KernelRelease;
  const char* Machine;
  const char* Expected;
};

class LinuxDescription : public ::testing::TestWithParam<TLinuxCase> {};

TEST_P(LinuxDescription, NameReleaseMachine) {
  const TLinuxCase& c = GetParam();
  EXPECT_EQ(LinuxOsDescription(c.PrettyName, c.KernelRelease, c.Machine), c.Expected);
}

// The pieces are joined by single blanks, and an empty one leaves no gap: an empty release gives
// "Alpine Linux v3.19 arm64". The release is left out as a repeat in the "Linux 6.1.0-18-amd64"
// row. The neighbouring rows show what is not a repeat: a release joined to a word ("Build6.1"),
// one followed by more text, and a name that is nothing but the release. If all pieces are empty,
// "Linux" is the answer.
INSTANTIATE_TEST_SUITE_P(
    Pieces, LinuxDescription,
    ::testing::Values(
        TLinuxCase{"Debian GNU/Linux 12 (bookworm)", "6.1.0-18-amd64", "x86_64",
                   "Debian GNU/Linux 12 (bookworm) 6.1.0-18-amd64 x86_64"},
        // Without distribution files the name is the kernel's with its release, said once.
        TLinuxCase{"Linux 6.1.0-18-amd64", "6.1.0-18-amd64", "x86_64",
                   "Linux 6.1.0-18-amd64 x86_64"},
        TLinuxCase{"Build6.1", "6.1", "x86_64", "Build6.1 6.1 x86_64"},
        TLinuxCase{"Linux 6.1 (test)", "6.1", "x86_64", "Linux 6.1 (test) 6.1 x86_64"},
        TLinuxCase{"6.1", "6.1", "arm64", "6.1 6.1 arm64"},
        TLinuxCase{"Alpine Linux v3.19", "", "arm64", "Alpine Linux v3.19 arm64"},
        TLinuxCase{"", "6.1", "x86_64", "6.1 x86_64"}, TLinuxCase{"", "", "", "Linux"}));

TEST(LinuxDescription, RunningSystemHasItsKernelRelease) {
  // The kernel is asked directly, so the test carries no machine's release in its text and runs on
  // any Linux.
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  const std::string line = GetOsName();
  // The search includes a leading blank, so the release must follow some name. This holds both
  // when the name already ends in the release and when it was appended.
  EXPECT_NE(line.find(std::string(" ") + names.release), std::string::npos) << line;
  EXPECT_EQ(line.find("Microsoft"), std::string::npos);
}

}  // namespace
}  // namespace tallybook
