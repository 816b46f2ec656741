/*
 * Registers the serve subcommand, which serves a site folder and collects events into a database
 * until it is told to stop. Serve checks the folder, opens the event store, hands it to a
 * SiteServer and runs that on the calling thread, while a second thread waits for the stop
 * signals. Exit code 2 means a wrong folder, 1 a store that could not be opened or a failed Bind.
 */
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>

#include "app/Commands.h"
#include "platform/database/EventStore.h"
#include "platform/server/SiteServer.h"

namespace tp::app {

namespace {

struct ServeArgs {
    ServeOptions options;
    std::string db;  // empty: the SQLite file in the data folder
};

int Serve(ServeArgs args) {
    std::error_code ec;
    if (!std::filesystem::is_directory(args.options.site, ec)) {
        std::cerr << "serve: " << args.options.site.string() << " is not a folder\n";
        return 2;
    }
    const std::string url = args.db.empty() ? DefaultEventDatabase() : args.db;
    std::string error;
    std::unique_ptr<EventStore> store = OpenEventStore(url, error);
    if (!store) {
        std::cerr << "serve: " << error << "\n";
        return 1;
    }
    // Read before the store is moved into the server; afterwards the pointer is empty.
    const std::string described = store->Describe();
    // Ctrl+C and SIGTERM end the server cleanly: one thread waits for them, none other sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask of their creator, so this has to come before the server and the
    // stopper start any. A signal that arrives early stays pending until sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    SiteServer server(args.options, std::move(store),
                      [](std::string_view line) { std::cerr << line << std::endl; });
    if (!server.Bind(error)) {
        std::cerr << "serve: " << error << "\n";
        return 1;
    }
    std::cout << "serve: http://" << args.options.host << ":" << server.port() << "/ from "
              << args.options.site.string() << ", events into " << described << std::endl;
    std::thread stopper([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    server.Run();
    // Run also returns when the server fails; the waiting thread is then woken by hand.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return 0;
}

}  // namespace

void AddServeCommand(CLI::App& app) {
    auto args = std::make_shared<ServeArgs>();
    CLI::App* serve = app.add_subcommand(
        "serve", "Serve the web build and collect its analytics events into a database");
    serve->add_option("--site", args->options.site, "The web build's site folder")->required();
    serve->add_option("--db", args->db,
                      "postgresql://... (no password: libpq's PGPASSFILE gives it) or a SQLite "
                      "file (default: events.sqlite in the data folder)");
    serve->add_option("--host", args->options.host, "Address to listen on")->capture_default_str();
    serve->add_option("--port", args->options.port, "Port (0: any free one)")
        ->capture_default_str()
        ->check(CLI::Range(0, 65535));
    serve->callback([args] { SetExitCode(Serve(*args)); });
}

}  // namespace tp::app
