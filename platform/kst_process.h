// Starting other programs. Programs are started with an argument vector,
// never through a shell, so no text of an argument is ever interpreted.
#ifndef KST_PLATFORM_PROCESS_H
#define KST_PLATFORM_PROCESS_H

#include <string>
#include <vector>

namespace kst {

// Starts program (a path, or a bare name searched on $PATH) with the
// arguments (argv[1]...), without waiting. The new process inherits no open
// files but the standard ones, and is not left behind as a zombie. False when
// the program cannot be found or started.
bool StartDetachedProcess(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace kst

#endif
