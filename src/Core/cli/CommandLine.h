// The command line: options, start-up and the interactive loop of one run,
// plus the banner and the path routines the options and commands share.
//
//   int main(int argc, char** argv) { return core::runCommandLine(argc, argv); }
//   core::runCommandLine(3, argv);   // {"qarn", "-f", "script.run"}
#pragma once

#include <string>

namespace core {

// Runs the command line in the calling process and returns its status: 0 when
// the run ends (also after -h, -v, or a write after -o nl), 18 when a -f file
// cannot be opened, 19 for an -o value other than nl or sol. The argument
// vector is left as it is; argc 0 means no options.
int runCommandLine(int argc, char** argv);

// "Palvion Evra 2.6.0 | (1219d166, Apr  1 2025, 21:16:30) built on Darwin (x86_64)".
std::string buildBanner();

// Splits a path at its last '/' (backslashes count as '/'): `dir` becomes the
// normalised directory part and `file` the rest. A path without '/' sets only
// `file`; an empty path changes nothing.
void splitPath(std::string path, std::string& dir, std::string& file);

// The solver search path: the PATH directories, separated by ';'. The
// working directory is searched only when named.
void defaultSolverPath(std::string& out);

// Sets up the line editor for a run: multi-line redraw, the large history,
// command completion and the history file, which is read.
void initLinenoise(const std::string& historyFilePath);

}  // namespace core
