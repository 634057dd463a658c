// The fuzz targets link these in place of the C library's calls that change
// files or the working directory: each asks the file confinement first and
// refuses a path outside with EACCES, as for a directory the process may not
// write; otherwise it passes the call on to the C library. Only the calls
// that create or write a file may reach the fuzzer's finding files. The standard C++
// library's streams and std::filesystem and zlib reach the C library through
// these names too.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "FileConfinement.h"

namespace {

using qarn_fuzz::mayChange;
using qarn_fuzz::mayWrite;

// The definition of `name` that the one here stands in front of.
template <typename Function>
Function* nextDefinition(Function&, const char* name) {
  // RTLD_NEXT looks past the object that holds this code; the default search order could find the
  // definition here again and recurse without end. The unnamed reference parameter only lets the
  // compiler deduce the signature the address is cast to.
  return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

// Sets errno first, then hands back the value the caller treats as failure, so one expression
// serves the int calls (-1) and the pointer calls (nullptr).
template <typename Result>
Result refused(Result failure) {
  errno = EACCES;
  return failure;
}

// "w" and "a" create files and "+" makes even "r+" writable, while "r" and "rb" match nothing and
// count as reading. A null mode also counts as reading and is left to the C library.
bool opensForOutput(const char* mode) { return mode && std::strpbrk(mode, "wa+"); }

// O_RDONLY is 0 on Linux, so the access mode has to be masked out and compared. O_RDONLY | O_CREAT
// still counts as output because it can make a file, and O_RDONLY | O_TRUNC because it can empty
// one; O_RDONLY | O_CLOEXEC does not.
bool opensForOutput(int flags) {
  return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0;
}

// O_TMPFILE shares a bit with O_DIRECTORY, so all its bits are compared; a mere non-zero test
// would take a plain O_DIRECTORY open for one that brings a mode.
bool takesMode(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

// A symbolic link made at `linkPath` must not lead out either.
bool mayLink(const char* target, int directoryFd, const char* linkPath) {
  if (!mayChange(directoryFd, linkPath)) return false;
  // The kernel follows an absolute target without regard to where the link lies, so it is judged
  // alone.
  if (target[0] == '/') return mayChange(AT_FDCWD, target);
  // A relative target is followed from the directory that holds the link, not from the working
  // directory. For the link "sub/l" and the target "../x" the path checked is "sub/../x". Without
  // a slash, find_last_of gives npos, npos + 1 wraps to 0, and the whole name is erased, leaving
  // just the target.
  std::string beside = linkPath;
  beside.erase(beside.find_last_of('/') + 1);
  return mayChange(directoryFd, (beside + target).c_str());
}

}  // namespace

// --- streams -----------------------------------------------------------------------

extern "C" FILE* fopen(const char* path, const char* mode) {
  // The lookup runs once, on the first call, and C++ makes that initialization thread-safe; later
  // calls reuse the pointer. The other wrappers do the same.
  static auto* const next = nextDefinition(fopen, "fopen");
  // Opening for reading skips the check, so reads pass anywhere. A relative path is judged from
  // the working directory, hence AT_FDCWD.
  if (opensForOutput(mode) && !mayWrite(AT_FDCWD, path)) return refused<FILE*>(nullptr);
  return next(path, mode);
}

// Code built for 64-bit file offsets binds to this name instead of fopen, so it needs the same
// check of its own; the other 64 variants exist for the same reason.
extern "C" FILE* fopen64(const char* path, const char* mode) {
  static auto* const next = nextDefinition(fopen64, "fopen64");
  if (opensForOutput(mode) && !mayWrite(AT_FDCWD, path)) return refused<FILE*>(nullptr);
  return next(path, mode);
}

// A refused reopening closes the stream, as any failed one does.
extern "C" FILE* freopen(const char* path, const char* mode, FILE* stream) {
  static auto* const next = nextDefinition(freopen, "freopen");
  // A null path asks to change the mode of the open stream; mayWrite lets null through, so that
  // request reaches the C library.
  if (opensForOutput(mode) && !mayWrite(AT_FDCWD, path)) {
    std::fclose(stream);
    // Comes after the fclose, which may set errno itself; the caller has to see EACCES.
    return refused<FILE*>(nullptr);
  }
  return next(path, mode, stream);
}

extern "C" FILE* freopen64(const char* path, const char* mode, FILE* stream) {
  static auto* const next = nextDefinition(freopen64, "freopen64");
  if (opensForOutput(mode) && !mayWrite(AT_FDCWD, path)) {
    std::fclose(stream);
    return refused<FILE*>(nullptr);
  }
  return next(path, mode, stream);
}

// --- descriptors -------------------------------------------------------------------

#define QARN_MODE_ARGUMENT(flags) \
  mode_t mode = 0;                \
  if (takesMode(flags)) {         \
    va_list rest;                 \
    va_start(rest, flags);        \
    mode = va_arg(rest, mode_t);  \
    va_end(rest);                 \
  }

extern "C" int open(const char* path, int flags, ...) {
  static auto* const next = nextDefinition(open, "open");
  // Reading a variadic argument the caller did not pass is undefined, so the mode is fetched just
  // when the flags call for one and is 0 otherwise.
  QARN_MODE_ARGUMENT(flags)
  if (opensForOutput(flags) && !mayWrite(AT_FDCWD, path)) return refused(-1);
  // Passing the mode on every time is harmless: without O_CREAT or O_TMPFILE the call ignores it.
  return next(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  static auto* const next = nextDefinition(open64, "open64");
  QARN_MODE_ARGUMENT(flags)
  if (opensForOutput(flags) && !mayWrite(AT_FDCWD, path)) return refused(-1);
  return next(path, flags, mode);
}

// A relative path is judged from the directory behind directoryFd, the same one the kernel starts
// from; an absolute path ignores it.
extern "C" int openat(int directoryFd, const char* path, int flags, ...) {
  static auto* const next = nextDefinition(openat, "openat");
  QARN_MODE_ARGUMENT(flags)
  if (opensForOutput(flags) && !mayWrite(directoryFd, path)) return refused(-1);
  return next(directoryFd, path, flags, mode);
}

extern "C" int openat64(int directoryFd, const char* path, int flags, ...) {
  static auto* const next = nextDefinition(openat64, "openat64");
  QARN_MODE_ARGUMENT(flags)
  if (opensForOutput(flags) && !mayWrite(directoryFd, path)) return refused(-1);
  return next(directoryFd, path, flags, mode);
}

#undef QARN_MODE_ARGUMENT

// The checked forms that code built with _FORTIFY_SOURCE calls in place of
// open and openat when they take no mode.
extern "C" int __open_2(const char* path, int flags) { return open(path, flags); }

extern "C" int __open64_2(const char* path, int flags) { return open64(path, flags); }

// Goes to the openat defined above rather than to a next definition, so the check is made there
// and need not be repeated.
extern "C" int __openat_2(int directoryFd, const char* path, int flags) {
  return openat(directoryFd, path, flags);
}

extern "C" int __openat64_2(int directoryFd, const char* path, int flags) {
  return openat64(directoryFd, path, flags);
}

// There are no flags to look at: creat opens for writing and truncates, so the path is checked on
// every call.
extern "C" int creat(const char* path, mode_t mode) {
  static auto* const next = nextDefinition(creat, "creat");
  return mayWrite(AT_FDCWD, path) ? next(path, mode) : refused(-1);
}

extern "C" int creat64(const char* path, mode_t mode) {
  static auto* const next = nextDefinition(creat64, "creat64");
  return mayWrite(AT_FDCWD, path) ? next(path, mode) : refused(-1);
}

// mayChange knows no exception for finding files, so a finding path outside the directory that
// fopen may write is refused here. The noexcept matches the C library header, which declares this
// call, unlike open, as non-throwing.
extern "C" int truncate(const char* path, off_t length) noexcept {
  static auto* const next = nextDefinition(truncate, "truncate");
  return mayChange(AT_FDCWD, path) ? next(path, length) : refused(-1);
}

extern "C" int truncate64(const char* path, off64_t length) noexcept {
  static auto* const next = nextDefinition(truncate64, "truncate64");
  return mayChange(AT_FDCWD, path) ? next(path, length) : refused(-1);
}

// --- temporary files and directories -------------------------------------------------

extern "C" int mkstemp(char* pattern) {
  // The check sees the pattern before its X's are filled in. They become letters and digits, so
  // the finished name stays in the directory that was checked. A refusal leaves the pattern as it
  // was.
  static auto* const next = nextDefinition(mkstemp, "mkstemp");
  return mayChange(AT_FDCWD, pattern) ? next(pattern) : refused(-1);
}

extern "C" int mkstemp64(char* pattern) {
  static auto* const next = nextDefinition(mkstemp64, "mkstemp64");
  return mayChange(AT_FDCWD, pattern) ? next(pattern) : refused(-1);
}

// The flags go on unchecked, since they do not affect where the file is made.
extern "C" int mkostemp(char* pattern, int flags) {
  static auto* const next = nextDefinition(mkostemp, "mkostemp");
  return mayChange(AT_FDCWD, pattern) ? next(pattern, flags) : refused(-1);
}

extern "C" int mkostemp64(char* pattern, int flags) {
  static auto* const next = nextDefinition(mkostemp64, "mkostemp64");
  return mayChange(AT_FDCWD, pattern) ? next(pattern, flags) : refused(-1);
}

// The whole pattern is checked, suffix included, so suffixLength plays no part in the decision.
extern "C" int mkstemps(char* pattern, int suffixLength) {
  static auto* const next = nextDefinition(mkstemps, "mkstemps");
  return mayChange(AT_FDCWD, pattern) ? next(pattern, suffixLength) : refused(-1);
}

extern "C" int mkstemps64(char* pattern, int suffixLength) {
  static auto* const next = nextDefinition(mkstemps64, "mkstemps64");
  return mayChange(AT_FDCWD, pattern) ? next(pattern, suffixLength) : refused(-1);
}

extern "C" int mkostemps(char* pattern, int suffixLength, int flags) {
  static auto* const next = nextDefinition(mkostemps, "mkostemps");
  return mayChange(AT_FDCWD, pattern) ? next(pattern, suffixLength, flags) : refused(-1);
}

extern "C" int mkostemps64(char* pattern, int suffixLength, int flags) {
  static auto* const next = nextDefinition(mkostemps64, "mkostemps64");
  return mayChange(AT_FDCWD, pattern) ? next(pattern, suffixLength, flags) : refused(-1);
}

// setUp makes the scratch directory through this call before any confinement is on, when mayChange
// answers true.
extern "C" char* mkdtemp(char* pattern) noexcept {
  static auto* const next = nextDefinition(mkdtemp, "mkdtemp");
  return mayChange(AT_FDCWD, pattern) ? next(pattern) : refused<char*>(nullptr);
}

// The check comes before the C library looks at the path, so an existing directory outside gives
// EACCES and not EEXIST.
extern "C" int mkdir(const char* path, mode_t mode) noexcept {
  static auto* const next = nextDefinition(mkdir, "mkdir");
  return mayChange(AT_FDCWD, path) ? next(path, mode) : refused(-1);
}

extern "C" int mkdirat(int directoryFd, const char* path, mode_t mode) noexcept {
  static auto* const next = nextDefinition(mkdirat, "mkdirat");
  return mayChange(directoryFd, path) ? next(directoryFd, path, mode) : refused(-1);
}

// --- removals, renames and links ---------------------------------------------------

extern "C" int remove(const char* path) noexcept {
  static auto* const next = nextDefinition(remove, "remove");
  return mayChange(AT_FDCWD, path) ? next(path) : refused(-1);
}

extern "C" int unlink(const char* path) noexcept {
  static auto* const next = nextDefinition(unlink, "unlink");
  return mayChange(AT_FDCWD, path) ? next(path) : refused(-1);
}

// The flags do not alter the answer: removing a directory with AT_REMOVEDIR needs the same
// permission as removing a file.
extern "C" int unlinkat(int directoryFd, const char* path, int flags) noexcept {
  static auto* const next = nextDefinition(unlinkat, "unlinkat");
  return mayChange(directoryFd, path) ? next(directoryFd, path, flags) : refused(-1);
}

extern "C" int rmdir(const char* path) noexcept {
  static auto* const next = nextDefinition(rmdir, "rmdir");
  return mayChange(AT_FDCWD, path) ? next(path) : refused(-1);
}

// Both ends are checked, since the old name vanishes and a file at the new one is replaced.
extern "C" int rename(const char* from, const char* to) noexcept {
  static auto* const next = nextDefinition(rename, "rename");
  return mayChange(AT_FDCWD, from) && mayChange(AT_FDCWD, to) ? next(from, to) : refused(-1);
}

extern "C" int renameat(int fromFd, const char* from, int toFd, const char* to) noexcept {
  static auto* const next = nextDefinition(renameat, "renameat");
  // Each path goes with its own descriptor; mixing them up would judge a relative path from the
  // wrong directory.
  if (!mayChange(fromFd, from) || !mayChange(toFd, to)) return refused(-1);
  return next(fromFd, from, toFd, to);
}

// RENAME_EXCHANGE alters both names, which the check of both ends already covers.
extern "C" int renameat2(int fromFd, const char* from, int toFd, const char* to,
                         unsigned int flags) noexcept {
  static auto* const next = nextDefinition(renameat2, "renameat2");
  if (!mayChange(fromFd, from) || !mayChange(toFd, to)) return refused(-1);
  return next(fromFd, from, toFd, to, flags);
}

// The existing file is checked too, though linking leaves its contents alone: a second name inside
// the directory would let later writes reach a file outside it.
extern "C" int link(const char* from, const char* to) noexcept {
  static auto* const next = nextDefinition(link, "link");
  return mayChange(AT_FDCWD, from) && mayChange(AT_FDCWD, to) ? next(from, to) : refused(-1);
}

extern "C" int linkat(int fromFd, const char* from, int toFd, const char* to, int flags) noexcept {
  static auto* const next = nextDefinition(linkat, "linkat");
  if (!mayChange(fromFd, from) || !mayChange(toFd, to)) return refused(-1);
  return next(fromFd, from, toFd, to, flags);
}

extern "C" int symlink(const char* target, const char* linkPath) noexcept {
  static auto* const next = nextDefinition(symlink, "symlink");
  return mayLink(target, AT_FDCWD, linkPath) ? next(target, linkPath) : refused(-1);
}

extern "C" int symlinkat(const char* target, int directoryFd, const char* linkPath) noexcept {
  static auto* const next = nextDefinition(symlinkat, "symlinkat");
  if (!mayLink(target, directoryFd, linkPath)) return refused(-1);
  return next(target, directoryFd, linkPath);
}

// --- the working directory ---------------------------------------------------------

extern "C" int chdir(const char* path) noexcept {
  // runInput enters the scratch directory before it turns the confinement on and goes home after
  // it is off, and finding calls releaseFiles first. In another order, the way home would be
  // refused here.
  static auto* const next = nextDefinition(chdir, "chdir");
  return mayChange(AT_FDCWD, path) ? next(path) : refused(-1);
}

extern "C" int fchdir(int directoryFd) noexcept {
  static auto* const next = nextDefinition(fchdir, "fchdir");
  // "." resolves to the directory the descriptor has open, so the confinement directory itself is
  // accepted.
  return mayChange(directoryFd, ".") ? next(directoryFd) : refused(-1);
}
