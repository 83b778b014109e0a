// Stand-in for the voxel helper: plays the script named by the environment
// variable FAKE_OSTREL_SCRIPT line by line. Commands:
//   dump FILE     the five arguments, one a line, into FILE
//   out TEXT      TEXT on stdout            err TEXT    TEXT on stderr
//   sleep MS                                hang        wait until killed
//   exit CODE     exit with CODE            crash       die by SIGSEGV
// The end of the script exits with 0.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    const char* scriptPath = std::getenv("FAKE_OSTREL_SCRIPT");
    std::ifstream script(scriptPath ? scriptPath : "");
    std::string line;
    while (std::getline(script, line)) {
        const auto space = line.find(' ');
        const std::string command = line.substr(0, space);
        const std::string text = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (command == "dump") {
            std::ofstream out(text);
            for (int i = 1; i < argc; ++i)
                out << argv[i] << '\n';
        } else if (command == "out") {
            std::printf("%s\n", text.c_str());
            std::fflush(stdout);
        } else if (command == "err") {
            std::fprintf(stderr, "%s\n", text.c_str());
        } else if (command == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(text)));
        } else if (command == "hang") {
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        } else if (command == "exit") {
            return std::stoi(text);
        } else if (command == "crash") {
            std::raise(SIGSEGV);
        }
    }
    return 0;
}
