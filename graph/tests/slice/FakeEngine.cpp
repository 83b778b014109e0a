// Stand-in for the slicing engine: reads the script named after -X and plays
// it line by line. Commands:
//   out TEXT     TEXT and a line end on stdout      raw TEXT   TEXT alone
//   err TEXT     TEXT on stderr                     sleep MS
//   progress N   "slice: i/N" for i = 1..N          hang       wait until killed
//   dump         arguments and PATH into <-O>/invocation.txt
//   exit CODE    exit with CODE                     crash      die by SIGSEGV
//   waitfile N   wait until <-O>/N exists (the test's go-ahead)
//   block        a layer block where the engine puts its own:
//                $TMPDIR/.Tessaro-<uid>/.Ambrine0/0
// The end of the script exits with 0.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string optionValue(const std::vector<std::string>& args, const std::string& name)
{
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == name)
            return args[i + 1];
    }
    return {};
}

void dump(const std::vector<std::string>& args)
{
    std::ofstream out(optionValue(args, "-O") + "/invocation.txt");
    for (std::size_t i = 1; i < args.size(); ++i)
        out << "arg " << args[i] << '\n';
    const char* path = std::getenv("PATH");
    out << (path ? "PATH " + std::string(path) : std::string("PATH-unset")) << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv, argv + argc);
    std::ifstream script(optionValue(args, "-X"));
    if (!script) {
        std::printf("ambrine_error: LOAD_CONFIG_FAILED\n");
        return 255;
    }
    std::string line;
    while (std::getline(script, line)) {
        const auto space = line.find(' ');
        const std::string command = line.substr(0, space);
        const std::string text = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (command == "out") {
            std::printf("%s\n", text.c_str());
        } else if (command == "raw") {
            std::printf("%s", text.c_str());
        } else if (command == "err") {
            std::fprintf(stderr, "%s\n", text.c_str());
        } else if (command == "sleep") {
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(text)));
        } else if (command == "progress") {
            const int n = std::stoi(text);
            for (int i = 1; i <= n; ++i)
                std::printf("slice: %d/%d\n", i, n);
        } else if (command == "hang") {
            std::fflush(stdout);
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        } else if (command == "waitfile") {
            std::fflush(stdout);
            const std::string path = optionValue(args, "-O") + "/" + text;
            for (int i = 0; i < 12000 && !std::ifstream(path); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else if (command == "block") {
            const char* tmp = std::getenv("TMPDIR");
            std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/.Tessaro-" + std::to_string(::geteuid());
            ::mkdir(folder.c_str(), 0700);
            folder += "/.Ambrine0";
            ::mkdir(folder.c_str(), 0700);
            std::ofstream(folder + "/0") << "block";
        } else if (command == "dump") {
            dump(args);
        } else if (command == "exit") {
            std::fflush(stdout);
            std::_Exit(std::stoi(text));
        } else if (command == "crash") {
            std::fflush(stdout);
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            std::signal(SIGSEGV, SIG_DFL);
            std::raise(SIGSEGV);
        }
        std::fflush(stdout);
    }
    return 0;
}
