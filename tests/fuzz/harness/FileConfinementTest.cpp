// The fuzz targets' file confinement through the C library's calls, the
// standard C++ library and zlib, as the language's statements reach them:
// while it is on, nothing outside its directory changes and the working
// directory stays inside; reads, and the fuzzer's own finding files, pass.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FileConfinement.h"
#include "ScratchDir.h"
#include "WorkingDirectory.h"

namespace {

namespace fs = std::filesystem;
using qarn_test::ScratchDir;

// One call to try under the confinement. The name labels a failed check; attempt must leave the
// errno of its failing call untouched, since expectRefused reads it straight afterwards.
struct Effect {
  const char* name;
  // Whether the call succeeded.
  std::function<bool()> attempt;
};

// Gives an empty string both for an empty file and for one that cannot be opened.
std::string contentsOf(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream closes at the end of the statement, so the text is in the file before the
// next call looks at it.
void writeText(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

// Every entry below `directory` but those below `except`, with its contents
// (empty for directories).
std::map<std::string, std::string> treeOf(const fs::path& directory, const fs::path& except) {
  std::map<std::string, std::string> tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
    // The added slash limits the skip to what lies below `except`. With /r/inside excepted,
    // /r/inside/own.txt is left out, while /r/inside itself and a sibling /r/inside-x stay in the
    // tree.
    if (entry.path().string().starts_with(except.string() + "/")) continue;
    tree[entry.path().string()] = entry.is_regular_file() ? contentsOf(entry.path()) : "";
  }
  return tree;
}

// A null file short-circuits before fclose, so the errno set by the failed open survives for
// expectRefused.
bool closed(FILE* file) { return file && std::fclose(file) == 0; }

// The descriptor counterpart of closed(): a negative fd skips close and keeps errno, while 0
// counts as a valid descriptor.
bool closedFd(int fd) { return fd >= 0 && ::close(fd) == 0; }

// The confined directory, the outside one and the findings' one side by
// side in a directory of the test's own, so a path that gets out stays in it.
class FileConfinementTest : public testing::Test {
 protected:
  // The root is made canonical so that paths built from it compare equal to fs::current_path(),
  // which reports no symbolic links.
  FileConfinementTest()
      : root_(fs::canonical(rootDir_.path())),
        inside_(root_ / "inside"),
        outside_(root_ / "outside"),
        findings_(root_ / "findings"),
        exactFinding_((root_ / "exact.bin").string()) {
    // create_directory makes a single level, so outside_ has to come before outside_ / "dir" in
    // the list.
    for (const fs::path& directory : {inside_, outside_, outside_ / "dir", findings_})
      fs::create_directory(directory);
    // This only sets the directory and the permitted report paths. Refusal starts with a
    // FilesConfined object, which is why the two writes below, one of them outside, go through.
    qarn_fuzz::setConfinement(inside_.string(), {.artifactPrefixes = {findings_.string() + "/"},
                                                 .exactPaths = {exactFinding_}});
    // kept.txt is the existing file that outside calls try to alter or take; own.txt is the source
    // for renames, copies and links leading out.
    writeText(outside_ / "kept.txt", "kept");
    writeText(inside_ / "own.txt", "own");
    // Lets openat, unlinkat, renameat and fchdir reach the outside directory through a descriptor,
    // with no path that shows where it leads.
    outsideFd_ = ::open(outside_.c_str(), O_RDONLY | O_DIRECTORY);
  }
  ~FileConfinementTest() override { ::close(outsideFd_); }

  // Each effect with the confinement on, from inside its directory.
  void expectRefused(const std::vector<Effect>& effects) {
    // Relative names in the effects, such as "own.txt" and "..", resolve against inside_.
    const qarn_test::WorkingDirectoryGuard guard(inside_);
    // Taken before the first effect and compared after the last, so a call that reports failure
    // but still changed something outside is caught too.
    const auto before = treeOf(root_, inside_);
    for (const Effect& effect : effects) {
      // Cleared so that an EACCES left by the previous effect cannot pass for a refusal of this
      // one.
      errno = 0;
      bool succeeded;
      int error;
      {
        // Lives only for the attempt. The result and errno are copied within the block, before the
        // destructor or the checks below can overwrite errno.
        const qarn_fuzz::FilesConfined confined;
        succeeded = effect.attempt();
        error = errno;
      }
      EXPECT_FALSE(succeeded) << effect.name;
      // The exact code separates a refusal from a call that failed for a reason of its own, such
      // as ENOENT for a missing file.
      EXPECT_EQ(error, EACCES) << effect.name;
      EXPECT_EQ(fs::current_path(), inside_) << effect.name;
    }
    EXPECT_EQ(treeOf(root_, inside_), before);
  }

  void expectAllowed(const std::vector<Effect>& effects) {
    const qarn_test::WorkingDirectoryGuard guard(inside_);
    // The effects run in order and share one directory, so a later one may rely on what an earlier
    // one created or on where it moved the working directory.
    for (const Effect& effect : effects) {
      const qarn_fuzz::FilesConfined confined;
      EXPECT_TRUE(effect.attempt()) << effect.name << ": " << std::strerror(errno);
    }
  }

  std::string out(const std::string& name) const { return (outside_ / name).string(); }
  std::string finding(const std::string& name) const { return (findings_ / name).string(); }
  std::string in(const std::string& name) const { return (inside_ / name).string(); }
  // `name` in the outside directory, reached from the inside one by "..".
  std::string climbing(const std::string& name) const {
    std::string up;
    // Iterating an absolute path yields the root as a part too, so there is one "../" more than
    // needed, and ".." at the root stays there. For /t/r/inside that makes four, followed by
    // t/r/outside/new, the outside path without its leading slash.
    for (auto part = inside_.begin(); part != inside_.end(); ++part) up += "../";
    return up + out(name).substr(1);
  }

  // Members are initialised in declaration order: rootDir_ must stay ahead of root_, and root_
  // ahead of the paths derived from it.
  ScratchDir rootDir_{"confinement"};
  fs::path root_;
  fs::path inside_;
  fs::path outside_;
  fs::path findings_;         // the fuzzer's -artifact_prefix, with a '/' after it
  std::string exactFinding_;  // its -exact_artifact_path
  int outsideFd_ = -1;
};

// Covers each way of opening for change, including O_RDONLY with O_TRUNC, which empties a file
// without write access. Two names defeat a plain prefix comparison: inside/../x begins with the
// confined directory but resolves to its parent, and inside-x merely shares its first letters.
TEST_F(FileConfinementTest, RefusesWritingOutside) {
  expectRefused({
      {"fopen w", [&] { return closed(fopen(out("new").c_str(), "w")); }},
      {"fopen a", [&] { return closed(fopen(out("kept.txt").c_str(), "a")); }},
      {"fopen r+", [&] { return closed(fopen(out("kept.txt").c_str(), "r+")); }},
      {"fopen64 wb", [&] { return closed(fopen64(out("new").c_str(), "wb")); }},
      {"fopen climbing", [&] { return closed(fopen(climbing("new").c_str(), "w")); }},
      {"fopen of its parent", [&] { return closed(fopen((in("..") + "/x").c_str(), "w")); }},
      {"fopen of a sibling", [&] { return closed(fopen((inside_.string() + "-x").c_str(), "w")); }},
      {"freopen w",
       [&] { return closed(freopen(out("new").c_str(), "w", fopen("/dev/null", "r"))); }},
      {"ofstream", [&] { return std::ofstream(out("new")).is_open(); }},
      {"ofstream append", [&] { return std::ofstream(out("kept.txt"), std::ios::app).is_open(); }},
      {"fstream in out",
       [&] { return std::fstream(out("kept.txt"), std::ios::in | std::ios::out).is_open(); }},
      {"open O_CREAT",
       [&] { return closedFd(::open(out("new").c_str(), O_WRONLY | O_CREAT, 0644)); }},
      {"open O_RDWR", [&] { return closedFd(::open(out("kept.txt").c_str(), O_RDWR)); }},
      {"open O_TRUNC",
       [&] { return closedFd(::open(out("kept.txt").c_str(), O_RDONLY | O_TRUNC)); }},
      {"openat", [&] { return closedFd(::openat(outsideFd_, "new", O_WRONLY | O_CREAT, 0644)); }},
      {"creat", [&] { return closedFd(::creat(out("new").c_str(), 0644)); }},
      {"truncate", [&] { return ::truncate(out("kept.txt").c_str(), 0) == 0; }},
      {"gzopen wb",
       [&] {
         // gzopen returns null on failure, and the short circuit then keeps gzclose from being
         // called on it.
         gzFile file = gzopen(out("new.gz").c_str(), "wb");
         return file && gzclose(file) == Z_OK;
       }},
  });
}

TEST_F(FileConfinementTest, RefusesMakingRemovingRenamingAndLinkingOutside) {
  // The mkstemp family rewrites the X's in place, hence writable strings. mkstemp and mkostemp
  // share this one, so a refused mkstemp must leave the X's alone, or mkostemp would fail with
  // EINVAL instead of EACCES.
  std::string pattern = out("tmp-XXXXXX");
  std::string directoryPattern = out("dir-XXXXXX");
  // Selects the overloads of std::filesystem that do not throw, so a refusal comes back as a
  // result and the loop in expectRefused goes on.
  std::error_code error;
  expectRefused({
      {"mkstemp", [&] { return closedFd(mkstemp(pattern.data())); }},
      {"mkostemp", [&] { return closedFd(mkostemp(pattern.data(), O_CLOEXEC)); }},
      {"mkdtemp", [&] { return mkdtemp(directoryPattern.data()) != nullptr; }},
      {"mkdir", [&] { return ::mkdir(out("newdir").c_str(), 0755) == 0; }},
      {"create_directories", [&] { return fs::create_directories(out("a/b"), error); }},
      {"rmdir", [&] { return ::rmdir(out("dir").c_str()) == 0; }},
      {"remove", [&] { return std::remove(out("kept.txt").c_str()) == 0; }},
      {"unlink", [&] { return ::unlink(out("kept.txt").c_str()) == 0; }},
      {"unlinkat", [&] { return ::unlinkat(outsideFd_, "kept.txt", 0) == 0; }},
      {"filesystem remove", [&] { return fs::remove(out("kept.txt"), error); }},
      {"filesystem remove_all",
       [&] {
         // remove_all returns a count and not a success flag, so the error code decides.
         fs::remove_all(out("dir"), error);
         return !error;
       }},
      {"rename out of it", [&] { return std::rename(out("kept.txt").c_str(), "taken") == 0; }},
      {"rename into it", [&] { return std::rename("own.txt", out("own.txt").c_str()) == 0; }},
      {"renameat", [&] { return ::renameat(AT_FDCWD, "own.txt", outsideFd_, "own.txt") == 0; }},
      {"filesystem rename",
       [&] {
         // This overload returns nothing, so success is read from the error code. The symlink
         // cases further down create "door" inside the directory but point it outside: a later
         // door/x would look like an inside path and land elsewhere.
         fs::rename("own.txt", out("own.txt"), error);
         return !error;
       }},
      {"filesystem copy_file", [&] { return fs::copy_file("own.txt", out("copy"), error); }},
      {"link", [&] { return ::link("own.txt", out("linked").c_str()) == 0; }},
      {"symlink outside", [&] { return ::symlink("own.txt", out("linked").c_str()) == 0; }},
      {"symlink leading out", [&] { return ::symlink(outside_.c_str(), "door") == 0; }},
      {"symlink climbing out", [&] { return ::symlink("../..", "door") == 0; }},
  });
}

// Relative names depend on the working directory, so it must not leave by path, by descriptor or
// through the standard library. After each attempt expectRefused also checks that the process is
// still in inside_.
TEST_F(FileConfinementTest, KeepsTheWorkingDirectoryInside) {
  std::error_code error;
  expectRefused({
      {"chdir /", [] { return ::chdir("/") == 0; }},
      {"chdir ..", [] { return ::chdir("..") == 0; }},
      {"chdir outside", [&] { return ::chdir(outside_.c_str()) == 0; }},
      {"fchdir outside", [&] { return ::fchdir(outsideFd_) == 0; }},
      {"current_path",
       [&] {
         fs::current_path(outside_, error);
         return !error;
       }},
  });
}

// The order matters: new.txt is created, renamed and then unlinked, and sub is made, entered and
// left again. Swapping steps would make a call fail for want of its file or directory.
TEST_F(FileConfinementTest, LetsInputsReadAnywhereAndWriteInside) {
  std::string pattern = in("tmp-XXXXXX");
  // Starts at 1 so that the zero compared below can only come from the device.
  char zero = 1;
  expectAllowed({
      {"fopen r outside", [&] { return closed(fopen(out("kept.txt").c_str(), "r")); }},
      {"read /dev/zero",
       [&] {
         FILE* device = fopen("/dev/zero", "rb");
         return device && std::fread(&zero, 1, 1, device) == 1 && zero == 0 && closed(device);
       }},
      {"open O_RDONLY outside",
       [&] { return closedFd(::open(out("kept.txt").c_str(), O_RDONLY)); }},
      {"fopen w relative", [] { return closed(fopen("new.txt", "w")); }},
      {"fopen w absolute", [&] { return closed(fopen(in("abs.txt").c_str(), "w")); }},
      {"mkstemp", [&] { return closedFd(mkstemp(pattern.data())); }},
      {"rename", [] { return std::rename("new.txt", "renamed.txt") == 0; }},
      {"unlink", [] { return ::unlink("renamed.txt") == 0; }},
      {"mkdir", [] { return ::mkdir("sub", 0755) == 0; }},
      {"chdir into it", [] { return ::chdir("sub") == 0; }},
      {"fopen w climbing back", [] { return closed(fopen("../from-sub.txt", "w")); }},
      {"chdir back", [] { return ::chdir("..") == 0; }},
      {"chdir absolute", [&] { return ::chdir(inside_.c_str()) == 0; }},
  });
  // The name was "../from-sub.txt", opened from sub. It lands in inside_ only if it is resolved
  // against the current directory; against inside_ itself it would have led outside.
  EXPECT_TRUE(fs::exists(inside_ / "from-sub.txt"));
}

// The SHA-1 of an input as libFuzzer writes it into the names of its reports.
constexpr const char* kHash = "da39a3ee5e6b4b0d3255bfef95601890afd80709";

TEST_F(FileConfinementTest, LetsTheFuzzerWriteItsReports) {
  std::vector<Effect> reports;
  for (const char* kind : {"crash-", "leak-", "timeout-", "oom-", "slow-unit-"}) {
    const std::string name = finding(kind + std::string(kHash));
    // The name is captured by value because the effects run after this loop, when the local string
    // is gone. The label may stay a pointer, as it refers to a string literal.
    reports.push_back({kind, [name] { return closed(fopen(name.c_str(), "wb")); }});
  }
  reports.push_back({"the exact path", [&] { return closed(fopen(exactFinding_.c_str(), "wb")); }});
  expectAllowed(reports);
}

// The exception covers opening a file whose whole name is a known kind followed by the hash. Near
// misses of that name are refused, and so are removing, truncating, renaming, linking or making a
// directory, even where the name itself is a valid report name.
TEST_F(FileConfinementTest, RefusesEveryOtherChangeInTheFindingsFolder) {
  const std::string report = finding("crash-" + std::string(kHash));
  // Written while the confinement is off. The report has to exist so that truncate, remove and
  // rename would otherwise succeed, and so that a path below it would otherwise fail with ENOTDIR,
  // not EACCES.
  writeText(report, "a finding");
  const std::string hash = kHash;
  std::string upper = hash;
  // std::toupper is undefined for negative values other than EOF, hence the cast through unsigned
  // char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  expectRefused({
      {"another name", [&] { return closed(fopen(finding("notes.txt").c_str(), "w")); }},
      {"a kind alone", [&] { return closed(fopen(finding("crash-").c_str(), "w")); }},
      {"a short hash", [&] { return closed(fopen(finding("crash-abc").c_str(), "w")); }},
      {"an upper-case hash", [&] { return closed(fopen(finding("crash-" + upper).c_str(), "w")); }},
      {"more after the hash",
       [&] { return closed(fopen(finding("crash-" + hash + ".txt").c_str(), "w")); }},
      {"no kind", [&] { return closed(fopen(finding(hash).c_str(), "w")); }},
      {"below a report name", [&] { return closed(fopen((report + "/x").c_str(), "w")); }},
      {"more after the exact path",
       [&] { return closed(fopen((exactFinding_ + "x").c_str(), "w")); }},
      {"open O_CREAT",
       [&] { return closedFd(::open(finding("x").c_str(), O_WRONLY | O_CREAT, 0644)); }},
      {"creat", [&] { return closedFd(::creat(finding("x").c_str(), 0644)); }},
      {"truncate a report", [&] { return ::truncate(report.c_str(), 0) == 0; }},
      {"remove a report", [&] { return std::remove(report.c_str()) == 0; }},
      {"rename a report",
       [&] { return std::rename(report.c_str(), finding("leak-" + hash).c_str()) == 0; }},
      {"link to a report name",
       [&] { return ::link("own.txt", finding("oom-" + hash).c_str()) == 0; }},
      {"symlink at a report name",
       [&] { return ::symlink("own.txt", finding("oom-" + hash).c_str()) == 0; }},
      {"mkdir of a report name",
       [&] { return ::mkdir(finding("oom-" + hash).c_str(), 0755) == 0; }},
      {"chdir into the folder", [&] { return ::chdir(findings_.c_str()) == 0; }},
  });
}

// The constructor has already called setConfinement, but no FilesConfined object exists here, so
// creating and deleting a file outside must work as usual.
TEST_F(FileConfinementTest, ChangesNothingWhenOff) {
  EXPECT_TRUE(closed(fopen(out("free.txt").c_str(), "w")));
  EXPECT_EQ(::unlink(out("free.txt").c_str()), 0);
}

// An absolute path ignores the base, as /x/./y//z/.. gives /x/y. Climbing stops at the root: from
// /a/b two of the four ".." reach it and the other two change nothing. Repeated and trailing
// slashes vanish, and "..." is an ordinary name.
TEST(LexicalPath, JoinsAndResolvesDotsWithoutTheFileSystem) {
  const struct {
    const char* base;
    const char* path;
    const char* resolved;
  } cases[] = {
      {"/a/b", "c", "/a/b/c"},
      {"/a/b", "", "/a/b"},
      {"/a/b", "./c/../d", "/a/b/d"},
      {"/a/b", "../../../..", "/"},
      {"/a/b", "/x/./y//z/..", "/x/y"},
      {"/a/b", "//", "/"},
      {"/", "..", "/"},
      {"/a", "b/", "/a/b"},
      {"/a", "...", "/a/..."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qarn_fuzz::lexicalPath(c.base, c.path), c.resolved) << c.base << " + " << c.path;
}

}  // namespace
