// An output replaces its target only when complete; until then, and after
// any failure, the earlier file stays as it was and no temporary remains.
#include "core/replaced_file.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorvex {
namespace {

namespace fs = std::filesystem;

class ReplacedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zorvex-replaced-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  // The names in the folder, sorted.
  std::string Listing() {
    std::string names;
    std::vector<std::string> all;
    for (const auto& e : fs::directory_iterator(dir_)) all.push_back(e.path().filename().string());
    std::sort(all.begin(), all.end());
    for (const auto& n : all) names += n + " ";
    return names;
  }
  fs::path dir_;
};

TEST_F(ReplacedFileTest, CompleteFileTakesThePlaceOfTheOld) {
  fs::path target = dir_ / "m.inc";
  Write(target, "old");
  ::chmod(target.c_str(), 0640);
  ReplacedFile file;
  std::FILE* f = file.Open(target.string());
  ASSERT_NE(f, nullptr);
  std::fputs("new", f);
  EXPECT_EQ(Read(target), "old");  // not before it is complete
  EXPECT_EQ(Listing().find("m.inc ") != std::string::npos, true);
  EXPECT_TRUE(file.Close(true));
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(Listing(), "m.inc ");
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the mode of the file it replaced
}

TEST_F(ReplacedFileTest, IncompleteOrAbandonedFileLeavesTheOldOne) {
  fs::path target = dir_ / "m.udo";
  Write(target, "good");
  {
    ReplacedFile file;
    std::fputs("half", file.Open(target.string()));
    EXPECT_FALSE(file.Close(false));
  }
  EXPECT_EQ(Read(target), "good");
  {
    ReplacedFile file;  // never closed: the destructor abandons it
    std::fputs("half", file.Open(target.string()));
  }
  EXPECT_EQ(Read(target), "good");
  // A file still open while an exception unwinds (out of memory) is
  // abandoned too, and its close reports no error of its own.
  bool closed = false;
  try {
    ReplacedFile file;
    std::fputs("half", file.Open(target.string()));
    struct CloseOnUnwind {
      ReplacedFile& file;
      bool& closed;
      ~CloseOnUnwind() { closed = file.Close(true); }
    } guard{file, closed};
    throw std::runtime_error("out of memory");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(closed);
  EXPECT_EQ(Read(target), "good");
  EXPECT_EQ(Listing(), "m.udo ");
}

TEST_F(ReplacedFileTest, TargetsThatCannotBeReplacedFailAtOpen) {
  fs::create_directory(dir_ / "d.inc");
  ReplacedFile file;
  EXPECT_EQ(file.Open((dir_ / "d.inc").string()), nullptr);
  EXPECT_EQ(file.Open((dir_ / "missing" / "m.inc").string()), nullptr);
  EXPECT_EQ(Listing(), "d.inc ");
}

TEST_F(ReplacedFileTest, SignalCleanupRemovesOpenTemporaries) {
  fs::path target = dir_ / "m.raw";
  Write(target, "good");
  ReplacedFile a, b;
  std::fputs("x", a.Open(target.string()));
  std::fputs("y", b.Open((dir_ / "n.raw").string()));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
  RemoveTemporaryFiles();
  EXPECT_EQ(Listing(), "m.raw ");
  EXPECT_EQ(Read(target), "good");
}

// The files of one run replace their targets together: none before the
// commit, none after a discard.
TEST_F(ReplacedFileTest, HeldFilesReplaceTogetherOrNotAtAll) {
  Write(dir_ / "m.inc", "old inc");
  Write(dir_ / "m.udo", "old udo");
  for (bool commit : {false, true}) {
    HoldReplacements();
    ReplacedFile inc, udo;
    std::fputs("new inc", inc.Open((dir_ / "m.inc").string()));
    std::fputs("new udo", udo.Open((dir_ / "m.udo").string()));
    EXPECT_TRUE(inc.Close(true));
    EXPECT_TRUE(udo.Close(true));
    EXPECT_EQ(Read(dir_ / "m.inc"), "old inc");  // complete, yet waiting for the other
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4);
    std::string failed;
    if (commit)
      EXPECT_TRUE(CommitReplacements(failed));
    else
      DiscardReplacements();
    EXPECT_EQ(Listing(), "m.inc m.udo ");
    EXPECT_EQ(Read(dir_ / "m.inc"), commit ? "new inc" : "old inc");
    EXPECT_EQ(Read(dir_ / "m.udo"), commit ? "new udo" : "old udo");
  }
  // Without a hold a complete file takes its place at once.
  ReplacedFile alone;
  std::fputs("alone", alone.Open((dir_ / "m.inc").string()));
  EXPECT_TRUE(alone.Close(true));
  EXPECT_EQ(Read(dir_ / "m.inc"), "alone");
}

void InterruptBetweenRenames() { ::kill(::getpid(), SIGINT); }

// A signal that arrives while the set is being renamed waits until every
// file is in place: the run never ends with one new and one old file.
TEST_F(ReplacedFileTest, SignalDuringTheRenamesWaitsForTheWholeSet) {
  Write(dir_ / "m.inc", "old inc");
  Write(dir_ / "m.udo", "old udo");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstallTemporaryCleanup();
    SetBetweenRenamesHook(InterruptBetweenRenames);
    HoldReplacements();
    ReplacedFile inc, udo;
    std::fputs("new inc", inc.Open((dir_ / "m.inc").string()));
    std::fputs("new udo", udo.Open((dir_ / "m.udo").string()));
    inc.Close(true);
    udo.Close(true);
    std::string failed;
    CommitReplacements(failed);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_EQ(Read(dir_ / "m.inc"), "new inc");
  EXPECT_EQ(Read(dir_ / "m.udo"), "new udo");
  EXPECT_EQ(Listing(), "m.inc m.udo ");
}

// Any name the folder accepts can be replaced: the temporary's name is
// shortened where the suffix would not fit, and stays apart from the
// temporary of a name that differs only at its end.
TEST_F(ReplacedFileTest, NamesUpToTheSystemLimitAreReplaced) {
  long limit = ::pathconf(dir_.c_str(), _PC_NAME_MAX);
  ASSERT_GT(limit, 20);
  std::string a(static_cast<size_t>(limit), 'n'), b = a;
  b.back() = 'm';
  Write(dir_ / a, "old");
  ReplacedFile fa, fb;
  std::FILE* sa = fa.Open((dir_ / a).string());
  std::FILE* sb = fb.Open((dir_ / b).string());
  ASSERT_NE(sa, nullptr);
  ASSERT_NE(sb, nullptr);
  std::fputs("new a", sa);
  std::fputs("new b", sb);
  EXPECT_TRUE(fa.Close(true));
  EXPECT_TRUE(fb.Close(true));
  EXPECT_EQ(Read(dir_ / a), "new a");
  EXPECT_EQ(Read(dir_ / b), "new b");
  EXPECT_EQ(Listing(), b + " " + a + " ");
}

// The replacement is the writer's own file: it keeps the permissions of the
// file it replaces, but never set-user-ID or set-group-ID.
TEST_F(ReplacedFileTest, ReplacementNeverCarriesSetIdBits) {
  fs::path target = dir_ / "m.inc";
  Write(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 06755), 0);
  ReplacedFile file;
  std::fputs("new", file.Open(target.string()));
  EXPECT_TRUE(file.Close(true));
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  EXPECT_EQ(Read(target), "new");
}

// A device is written through: there is no earlier file there to keep.
TEST_F(ReplacedFileTest, DeviceIsWrittenDirectly) {
  ReplacedFile file;
  std::FILE* f = file.Open("/dev/null");
  ASSERT_NE(f, nullptr);
  std::fputs("gone", f);
  EXPECT_TRUE(file.Close(true));
  fs::create_symlink("/dev/full", dir_ / "full.inc");
  f = file.Open((dir_ / "full.inc").string());
  ASSERT_NE(f, nullptr);
  std::fputs("never", f);
  EXPECT_FALSE(file.Close(true));
  EXPECT_TRUE(fs::is_symlink(dir_ / "full.inc"));
}

// Through a link, the file the link names is replaced and the link stays.
TEST_F(ReplacedFileTest, LinkKeepsPointingAtTheReplacedFile) {
  Write(dir_ / "real.inc", "old");
  fs::create_symlink("real.inc", dir_ / "m.inc");
  ReplacedFile file;
  std::fputs("new", file.Open((dir_ / "m.inc").string()));
  EXPECT_TRUE(file.Close(true));
  EXPECT_TRUE(fs::is_symlink(dir_ / "m.inc"));
  EXPECT_EQ(Read(dir_ / "real.inc"), "new");
}

}  // namespace
}  // namespace zorvex
