#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace tp::test {

struct ProgramRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs the trackpaint executable with `arguments` (a shell word list) and waits for it.
// `prefix` goes before the executable (a wrapper such as a virtual display).
inline ProgramRun RunTrackpaint(const std::string& arguments, const std::string& prefix = "") {
    ProgramRun run;
    const std::string command =
        prefix + (prefix.empty() ? "" : " ") + "'" + TP_TRACKPAINT_BIN + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace tp::test
