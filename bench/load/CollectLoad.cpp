// Load on `trackpaint serve`'s collector: simulated installs post a realistic mix of level events
// (starts, losses, wins, some events sent again) at a fixed offered rate, from many connections
// at once. Reports accepted events per second, latency (from when each event was due, so a slow
// server cannot hide its queue), the 429s, and checks that the events stored equal the distinct
// event ids answered 2xx. Exit 1 when they differ or nothing was accepted.
//
//   trackpaint_collect_load --trackpaint BIN [--db URL] [--server-cpus LIST] [--rate N]
//                           [--seconds S] [--installs K] [--resend SHARE] [--connections C]
// Without --db the events go to a SQLite file in a fresh temporary folder. The server runs as a
// process of its own, pinned to --server-cpus with taskset when given; pin this program with
// taskset to other cores.
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/database/EventStore.h"
#include "platform/server/CollectEnvelope.h"
#include "platform/server/SiteServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// With the defaults, 500 events a second for 30 seconds make 15000 requests, so each of the 4000
// installs has three or four turns.
struct Options {
    std::string trackpaint;
    std::string db;
    std::string serverCpus;
    double rate = 500;
    double seconds = 30;
    int installs = 4000;
    double resend = 0.05;
    int connections = 64;
};

// One request to post. A resend is a copy of an earlier slot and keeps its event index, which is
// how main counts an event once however often it is answered.
struct Slot {
    std::string body;
    int event = 0;  // index of the distinct event it carries
};

// Joins two numbers into 32 hex digits, zero-padded to 16 each; the 33rd character holds the
// terminator.
std::string Hex(std::uint64_t a, std::uint64_t b) {
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return text;
}

// The slots in the order they are due: each install plays on through the sequence (start, a
// loss now and then, a win), round-robin over the installs; a share of slots sends an earlier
// event again.
std::vector<Slot> MakeSlots(const Options& o) {
    const std::size_t n = static_cast<std::size_t>(o.rate * o.seconds);
    std::vector<Slot> slots;
    slots.reserve(n);
    // The fixed seed makes runs of one build with the same options send the same sequence.
    std::mt19937_64 random(20270103);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    struct Install {
        int level = 0;
        bool started = false;
    };
    std::vector<Install> installs(static_cast<std::size_t>(o.installs));
    int events = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The first eleven slots are always new events, so a resend has something to copy. It
        // reaches back over at most 1000 slots: at i = 11 the index falls between 0 and 10. The
        // copied slot may itself be a resend, and the install whose turn this was keeps its state.
        if (i > 10 && unit(random) < o.resend) {
            const std::size_t back = std::min<std::size_t>(i, 1000);
            slots.push_back(slots[i - 1 - static_cast<std::size_t>(unit(random) * double(back))]);
            continue;
        }
        const std::size_t who = i % installs.size();
        Install& in = installs[who];
        // Event times count from a fixed base, not the clock, and follow the offered rate in whole
        // seconds: at 500 a second, slot 750 is stamped one second after the base.
        const long long seconds = 1798000000LL + static_cast<long long>(double(i) / o.rate);
        std::time_t t = static_cast<std::time_t>(seconds);
        std::tm tm{};
        gmtime_r(&t, &tm);
        char time[32];
        std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%SZ", &tm);
        std::string line;
        if (!in.started) {
            line = std::string("{\"time\":\"") + time +
                   "\",\"name\":\"level_start\",\"params\":{\"level\":" + std::to_string(in.level) +
                   "}}";
            in.started = true;
        } else {
            // A finish always follows this install's own start. After a loss the level stays, so
            // its next turn starts the same level again; a win moves it up one.
            const bool win = unit(random) < 0.45;
            line =
                std::string("{\"time\":\"") + time +
                "\",\"name\":\"level_finish\",\"params\":{\"level\":" + std::to_string(in.level) +
                ",\"win\":" + (win ? "true" : "false") + "}}";
            in.started = false;
            if (win) ++in.level;
        }
        char level[17];
        std::snprintf(level, sizeof level, "%016llx",
                      static_cast<unsigned long long>(0xa000 + in.level));
        // The first id depends only on the install, so it is shared by its events; the second
        // comes from the running event number, so every new event has its own and only a resend
        // repeats one.
        slots.push_back({tp::CollectEnvelopeJson(Hex(0x1157a11, who), Hex(0xe7e47, events),
                                                 "00000000000000b1", level, line),
                         events});
        ++events;
    }
    return slots;
}

// Forks the server with its standard output on a pipe and learns the port from the first line it
// prints. Returns the child's pid, or -1 when the pipe or the fork fails; port is 0 when the line
// names none.
pid_t StartServer(const Options& o, const std::string& site, const std::string& db, int& port) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        // The strings must be complete before argv takes pointers into them, as a later push_back
        // could move them. taskset replaces itself with the command it runs, so the pid remains
        // the server's.
        std::vector<std::string> args;
        if (!o.serverCpus.empty()) args = {"taskset", "-c", o.serverCpus};
        for (const std::string& a :
             {o.trackpaint, std::string("serve"), std::string("--site"), site, std::string("--db"),
              db, std::string("--port"), std::string("0")})
            args.push_back(a);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent has closed its own write end, so a child that exits without printing, as after a
    // failed exec, ends this read instead of blocking it.
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    std::smatch m;
    port = std::regex_search(line, m, std::regex(":(\\d+)/")) ? std::stoi(m[1]) : 0;
    return pid;
}

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--trackpaint")
            o.trackpaint = value;
        else if (key == "--db")
            o.db = value;
        else if (key == "--server-cpus")
            o.serverCpus = value;
        else if (key == "--rate")
            o.rate = std::stod(value);
        else if (key == "--seconds")
            o.seconds = std::stod(value);
        else if (key == "--installs")
            o.installs = std::stoi(value);
        else if (key == "--resend")
            o.resend = std::stod(value);
        else if (key == "--connections")
            o.connections = std::stoi(value);
        else
            return false;
    }
    // Options come in pairs after the program name, so argc must be odd; the loop alone would pass
    // over a last key without a value.
    return !o.trackpaint.empty() && argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: trackpaint_collect_load --trackpaint BIN [--db URL] [--server-cpus "
                     "LIST] [--rate N] [--seconds S] [--installs K] [--resend SHARE] "
                     "[--connections C]\n");
        return 2;
    }
    namespace fs = std::filesystem;
    // mkdtemp writes the unique name over the X's in place, so the string has to be modifiable.
    std::string folder = (fs::temp_directory_path() / "trackpaint-load-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return 1;
    fs::create_directories(fs::path(folder) / "site");
    const std::string db = o.db.empty() ? folder + "/events.sqlite" : o.db;

    // Built before the clock starts, so making the bodies costs the measured run nothing.
    const std::vector<Slot> slots = MakeSlots(o);
    int port = 0;
    const pid_t server = StartServer(o, folder + "/site", db, port);
    if (server <= 0 || port == 0) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }

    // Each index is handed out once by the atomic counter, so one worker alone writes each element
    // and no lock is needed; main reads them after the joins.
    std::vector<int> status(slots.size(), 0);
    std::vector<float> latencyMs(slots.size(), 0.0f);
    std::atomic<std::size_t> next{0};
    // The head start lets the workers be created before the first slot is due.
    const Clock::time_point start = Clock::now() + std::chrono::milliseconds(200);
    std::vector<std::thread> workers;
    for (int c = 0; c < o.connections; ++c)
        workers.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(10);
            for (std::size_t i; (i = next++) < slots.size();) {
                // Slot 1000 at 500 a second is due two seconds after the start. When all workers
                // are busy past that time, the sleep returns at once and the delay shows up in the
                // latency.
                const Clock::time_point due =
                    start + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(double(i) / o.rate));
                std::this_thread::sleep_until(due);
                auto r = client.Post(tp::kCollectPath, slots[i].body, "application/json");
                // No response at all, such as a timeout, is stored as -1 and ends up under other
                // failures.
                status[i] = r ? r->status : -1;
                latencyMs[i] = std::chrono::duration<float, std::milli>(Clock::now() - due).count();
            }
        });
    for (std::thread& t : workers) t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    ::kill(server, SIGTERM);
    // Waiting for the exit means the events are counted after the server's last write.
    int ignored = 0;
    ::waitpid(server, &ignored, 0);

    std::size_t ok = 0, limited = 0, unavailable = 0, other = 0;
    std::set<int> distinct;
    std::vector<float> answered;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (status[i] >= 200 && status[i] < 300) {
            ++ok;
            // An event and its resend both answered 2xx add two to ok but one entry here, the
            // number the store should hold if it keeps each id once.
            distinct.insert(slots[i].event);
        } else if (status[i] == 429) {
            ++limited;
        } else if (status[i] == 503) {
            ++unavailable;
        } else {
            ++other;
        }
        // Refused and failed requests count in the percentiles too.
        answered.push_back(latencyMs[i]);
    }
    std::sort(answered.begin(), answered.end());
    // Needs the sorted list. With 15000 latencies p99 reads index 14850; the clamp keeps p = 1
    // inside.
    auto pct = [&](double p) {
        return answered.empty()
                   ? 0.0f
                   : answered[std::min(answered.size() - 1,
                                       static_cast<std::size_t>(p * double(answered.size())))];
    };
    std::string error;
    auto store = tp::OpenEventStore(db, error);
    // A store that cannot be opened or counted gives -1, which equals no set size, so the run then
    // fails.
    const long long stored = store ? store->CountEvents(error).value_or(-1) : -1;
    std::printf(
        "offered %.0f events/s for %.1f s (%zu requests, %d installs, %.0f%% resends) "
        "into %s\n",
        o.rate, o.seconds, slots.size(), o.installs, o.resend * 100,
        store ? store->Describe().c_str() : db.c_str());
    std::printf("  accepted %.0f events/s (%zu answered 2xx in %.1f s)\n", double(ok) / elapsed, ok,
                elapsed);
    std::printf("  latency p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", pct(0.50), pct(0.99),
                answered.empty() ? 0.0f : answered.back());
    std::printf("  429: %zu, 503: %zu, other failures: %zu\n", limited, unavailable, other);
    std::printf("  stored %lld events; distinct event ids answered 2xx: %zu: %s\n", stored,
                distinct.size(),
                stored == static_cast<long long>(distinct.size()) ? "equal" : "DIFFERENT");
    // With an error code, a failed removal does not throw and the exit status still reports the
    // comparison.
    std::error_code ec;
    if (o.db.empty()) fs::remove_all(folder, ec);
    return stored == static_cast<long long>(distinct.size()) && ok > 0 ? 0 : 1;
}
