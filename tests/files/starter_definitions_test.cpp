// SPDX-License-Identifier: MIT
// The starter predefinitions: every line calculates, every example gives the answer its comment
// states, and the file is created only where nothing lies.
#include "files/starter_definitions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/line_calc.h"
#include "files/encoding.h"
#include "files/text_file.h"
#include "support/byte_files.h"
#include "support/expect_error.h"

// Calculates the starter definitions text line by line and checks that a file is created from it
// only where nothing lies. One fixture runs the whole text in order and keeps lines, results and
// outcomes under matching indexes. Its tests then go on with the same calculator, so examples
// taken from the comments can use the names defined. The other fixture gives each creation test a
// fresh temporary folder. The function declared here must return 1 before a save failure requested
// through the environment is relied on.
extern "C" int TallybookSaveTraceLoaded();

namespace tallybook {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

constexpr std::string_view kExample = "例 e.g. ";
constexpr std::string_view kGives = " → ";

struct TExample {
  std::string Question;
  std::string Answer;
};

// "; 例 e.g. tan(pi/4) → 1" gives {"tan(pi/4)", "1"}.
std::vector<TExample> Examples(const std::vector<std::string>& lines) {
  std::vector<TExample> examples;
  for (const std::string& line : lines) {
    const std::size_t at = line.find(kExample);
    if (at == std::string::npos) continue;
    // Searching from the marker skips an arrow that stands earlier in the comment.
    const std::size_t gives = line.find(kGives, at);
    EXPECT_NE(gives, std::string::npos) << line;
    // EXPECT_NE does not stop the function. Without this, npos plus the 5 bytes of kGives would
    // wrap to 4 and the answer would be cut from the wrong place.
    if (gives == std::string::npos) continue;
    const std::size_t from = at + kExample.size();
    // The answer runs to the end of the line, so nothing may follow it. Offsets are bytes: in the
    // example above the marker is at 2, the question at 11, the arrow at 20 and the answer at 25.
    examples.push_back({line.substr(from, gives - from), line.substr(gives + kGives.size())});
  }
  return examples;
}

// The empty check comes first because front() on an empty string is undefined.
bool IsComment(const std::string& line) {
  return line.empty() || line.front() == ';';
}

class StarterDefinitionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const TDefinitions definitions = DecodeDefinitions(StarterDefinitions(), "starter.def");
    ASSERT_TRUE(definitions.Cuts.empty());
    lines_ = definitions.Lines;
    // Lives until SetUp returns, so it covers every definition below but no test body;
    // DefinedNamesAreWriteProtected depends on it.
    TProtectionScope protect(evaluator_);
    for (const std::string& line : lines_) {
      answered_.push_back(calc_.CalcLine(line));
      // Must directly follow CalcLine, since the next call replaces the outcome.
      outcomes_.push_back(calc_.LastOutcome());
    }
  }

  TEvaluator evaluator_;
  // Declared after evaluator_ because it is built from it, and members are initialised in
  // declaration order.
  TLineCalculator calc_{evaluator_};
  std::vector<std::string> lines_;
  std::vector<std::string> answered_;
  std::vector<TLineOutcome> outcomes_;
};

TEST_F(StarterDefinitionsTest, EveryLineIsACommentOrCalculates) {
  ASSERT_GT(lines_.size(), 20u);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    SCOPED_TRACE(lines_[i]);
    EXPECT_EQ(outcomes_[i],
              IsComment(lines_[i]) ? TLineOutcome::NotCalculated : TLineOutcome::Succeeded)
        << answered_[i];
  }
}

TEST_F(StarterDefinitionsTest, ExamplesGiveTheirStatedAnswers) {
  const std::vector<TExample> examples = Examples(lines_);
  ASSERT_GE(examples.size(), 15u);
  for (const TExample& example : examples) {
    SCOPED_TRACE(example.Question);
    calc_.CalcLine(example.Question);
    EXPECT_EQ(calc_.LastOutcome(), TLineOutcome::Succeeded);
    EXPECT_EQ(calc_.LastAnswer(), example.Answer);
  }
}

// Each name the file defines has an example that uses it, so none goes without a stated value.
TEST_F(StarterDefinitionsTest, EveryDefinedNameHasAnExample) {
  std::string questions;
  for (const TExample& example : Examples(lines_)) questions += example.Question + " ";
  std::set<std::string> names;
  for (const std::string& line : lines_) {
    if (IsComment(line)) continue;
    // The name ends at the first blank, "=" or "(", so "f(x)=x" gives "f".
    names.insert(line.substr(0, line.find_first_of(" =(")));
  }
  for (const char* expected : {"pi", "e", "tan", "log10", "log2", "round", "deg", "rad", "hypot"}) {
    EXPECT_TRUE(names.count(expected)) << expected;
  }
  for (const std::string& name : names) {
    EXPECT_NE(questions.find(name), std::string::npos) << name << " has no example";
  }
}

TEST_F(StarterDefinitionsTest, DefinedNamesAreWriteProtected) {
  EXPECT_NE(calc_.CalcLine("pi = 3").find("上書禁止"), std::string::npos);
  // Shows that pi kept its value: had 3 been stored, the answer would be about 166.67.
  EXPECT_EQ(calc_.CalcLine("1/(2*pi*1k*1μ)"), "1/(2*pi*1k*1μ)\t＝ 159.154943091895");
}

TEST(StarterDefinitionsText, IsUtf8WithLfBreaksAndAFinalBreak) {
  const std::string_view text = StarterDefinitions();
  EXPECT_EQ(FindBadUtf8(text), std::string_view::npos);
  EXPECT_EQ(DetectEncoding(text), TEncoding::Utf8);
  EXPECT_EQ(text.find('\r'), std::string_view::npos);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
}

class CreateStarterDefinitionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/tallybook-starter-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  // Runs even after a failed ASSERT, so the variable cannot make saves fail in later tests.
  void TearDown() override {
    ::unsetenv("TALLYBOOK_SAVE_FAIL");
    fs::remove_all(dir_);
  }

  fs::path dir_;
};

TEST_F(CreateStarterDefinitionsTest, WritesTheTextIntoMissingPrivateFolders) {
  const fs::path path = dir_ / "data" / "tallybook" / "tallybook.def";
  EXPECT_TRUE(CreateStarterDefinitions(path.string()));
  EXPECT_EQ(ReadBytes(path), StarterDefinitions());
  struct stat folder {};
  ASSERT_EQ(::stat((dir_ / "data").c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  // A second call finds the file and reports false instead of throwing.
  EXPECT_FALSE(CreateStarterDefinitions(path.string()));
}

TEST_F(CreateStarterDefinitionsTest, LeavesWhatLiesThereAlone) {
  const fs::path file = dir_ / "own.def";
  WriteBytes(file, "x = 1\n");
  EXPECT_FALSE(CreateStarterDefinitions(file.string()));
  EXPECT_EQ(ReadBytes(file), "x = 1\n");
  WriteBytes(dir_ / "empty.def", "");
  EXPECT_FALSE(CreateStarterDefinitions((dir_ / "empty.def").string()));
  EXPECT_EQ(ReadBytes(dir_ / "empty.def"), "");

  const fs::path dangling = dir_ / "link.def";
  fs::create_symlink(dir_ / "elsewhere.def", dangling);
  // A dangling link counts as something lying there; writing through it would create
  // elsewhere.def.
  EXPECT_FALSE(CreateStarterDefinitions(dangling.string()));
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere.def"));
}

TEST_F(CreateStarterDefinitionsTest, AFailureLeavesNoFile) {
  // A regular file used as a folder fails for root as well, unlike missing permissions.
  WriteBytes(dir_ / "plain", "");
  EXPECT_ERROR(CreateStarterDefinitions((dir_ / "plain" / "tallybook.def").string()), EFileError,
               Has{"plain"});

  ASSERT_EQ(TallybookSaveTraceLoaded(), 1);
  ::setenv("TALLYBOOK_SAVE_FAIL", "fsync", 1);
  const fs::path path = dir_ / "tallybook.def";
  EXPECT_ERROR(CreateStarterDefinitions(path.string()), EFileError,
               Has{"Cannot write", path.string()});
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace tallybook
