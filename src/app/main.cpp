#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    CLI::App app{"trackpaint: paint the tracks, outpaint the rivals"};
    app.set_version_flag("--version", std::string("trackpaint ") + TP_VERSION);
    app.require_subcommand(1);
    auto* demo = app.add_subcommand("demo", "Play a scripted demo match headless and print its result");
    (void)demo;
    CLI11_PARSE(app, argc, argv);
    return 0;
}
