// The help text of the command line and of the interactive commands, and the
// working-directory commands shared by the language and the command loop.
#pragma once

#include <string>

namespace core {

// Writes the help text to standard output and flushes it.
void printHelp();
// Writes the working directory and a line end (an empty line when it
// cannot be fetched).
void printWorkingDirectory();
// ValueError "<path> is not a directory" when the path is none (the empty
// path passes that test); RuntimeError "cd failed" when the change fails.
void changeDirectory(const std::string& path);

}  // namespace core
