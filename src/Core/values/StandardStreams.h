// Descriptors 0, 1 and 2 belong to standard input, output and error, even
// while the process has one of them closed: a file that QARN opens never
// keeps one of these numbers, so that nothing meant for a standard stream
// can reach it, and a program QARN starts finds its own three open.
//
//   int fd = liftAboveStandardStreams(::open(path, O_RDONLY | O_CLOEXEC));
//   std::FILE* out = openStreamAboveStandardStreams(path, "we");
//   openClosedStandardStreams();  // first thing in main()
#pragma once

#include <spawn.h>

#include <cstdio>
#include <initializer_list>

namespace core {

// `fd` itself when it is above the standard streams' descriptors (or -1);
// otherwise a copy above them, close-on-exec as `fd` was, with `fd` closed.
// -1 with errno set (and `fd` closed) when no copy can be made.
int liftAboveStandardStreams(int fd);

// std::fopen, with the stream on a descriptor above the standard streams'.
std::FILE* openStreamAboveStandardStreams(const char* path, const char* mode);

// Opens a stand-in on each of the standard streams' descriptors that is
// closed, so that a file opened later cannot take its number: /dev/null, the
// wrong way round, so that the stream still fails as a closed one does.
void openClosedStandardStreams();

// A program started with `actions` finds the same stand-in on each of the
// descriptors `inherited` that this process has closed.
void addNullForClosedStandardStreams(posix_spawn_file_actions_t& actions,
                                     std::initializer_list<int> inherited);

}  // namespace core
