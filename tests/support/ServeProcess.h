/*
 * Starts the program as a child process, learns its port from the first line it prints, and ends
 * it by signal. The constructor blocks until that line is complete or the child's output closes,
 * so the port is settled once it returns.
 */
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace tp::test {

// `trackpaint serve` as a process of its own on a free port, for tests that kill it.
class ServeProcess {
public:
    explicit ServeProcess(const std::vector<std::string>& arguments) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            std::vector<std::string> args = {TP_TRACKPAINT_BIN, "serve", "--port", "0"};
            args.insert(args.end(), arguments.begin(), arguments.end());
            std::vector<char*> argv;
            // The pointers lead into the strings of args, so that list must be complete before
            // they are taken.
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // The first line says where it listens.
        std::string line;
        // If execv fails, the child exits and read reports the end of the pipe, which leaves the
        // line empty and the port 0.
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        // The match points into line, which therefore has to outlive it.
        std::smatch m;
        if (std::regex_search(line, m, std::regex("http://127\\.0\\.0\\.1:(\\d+)/")))
            port_ = std::stoi(m[1]);
        firstLine_ = line;
    }
    ~ServeProcess() { Kill(SIGTERM); }
    // A copy would signal and wait for the same process a second time.
    ServeProcess(const ServeProcess&) = delete;
    ServeProcess& operator=(const ServeProcess&) = delete;

    // 0 when it did not start.
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] const std::string& firstLine() const { return firstLine_; }
    void Kill(int signal) {
        // To kill(), a pid of 0 or -1 means a whole group of processes, not one child.
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // Makes a later call, such as the destructor's after a test's own Kill, do nothing.
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string firstLine_;
};

}  // namespace tp::test
