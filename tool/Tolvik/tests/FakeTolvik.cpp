// A stand-in for the repair worker that replays a script: the input file
// holds one command per line. It records its arguments beside the output
// file ("<output>.args") before it runs the script.
//   out TEXT          print TEXT and a newline on stdout
//   raw N             print N bytes of 'x' on stdout without a newline
//   err N             print N bytes of 'e' on stderr
//   sleep MS          sleep
//   watch MS          poll the cancel file for MS ms; exit 5 when it appears
//   write             write "repaired" into the output file
//   exit CODE         exit with CODE
//   crash             abort

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 9;
    const std::string input = argv[1];
    const std::string output = argv[2];
    std::string cancelFile;
    {
        std::ofstream args(output + ".args");
        for (int i = 1; i < argc; ++i) {
            args << argv[i] << '\n';
            if (std::strcmp(argv[i], "--cancel-file") == 0 && i + 1 < argc)
                cancelFile = argv[i + 1];
        }
    }
    std::ifstream script(input);
    std::string line;
    while (std::getline(script, line)) {
        const auto space = line.find(' ');
        const std::string cmd = line.substr(0, space);
        const std::string arg = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (cmd == "out") {
            std::printf("%s\n", arg.c_str());
            std::fflush(stdout);
        } else if (cmd == "raw") {
            const std::string bytes(std::strtoul(arg.c_str(), nullptr, 10), 'x');
            std::fwrite(bytes.data(), 1, bytes.size(), stdout);
            std::fflush(stdout);
        } else if (cmd == "err") {
            const std::string bytes(std::strtoul(arg.c_str(), nullptr, 10), 'e');
            std::fwrite(bytes.data(), 1, bytes.size(), stderr);
            std::fflush(stderr);
        } else if (cmd == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(arg.c_str())));
        } else if (cmd == "watch") {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atol(arg.c_str()));
            while (std::chrono::steady_clock::now() < end) {
                if (std::ifstream(cancelFile).good())
                    return 5;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        } else if (cmd == "write") {
            std::ofstream(output) << "repaired";
        } else if (cmd == "exit") {
            return std::atoi(arg.c_str());
        } else if (cmd == "crash") {
            std::abort();
        }
    }
    return 0;
}
