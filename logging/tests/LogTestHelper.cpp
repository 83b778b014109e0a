// Child program for the logging tests. Modes:
//   hold <dir>   open a session, rotate once, print the session id, keep the
//                session open until stdin ends
//   burst <dir>  open a session, write enough to rotate many times, print the
//                session id and end
//   child -      a fake engine: progress lines split across writes, CRLF, a
//                very long line, invalid UTF-8, stderr lines, no final newline
//   capture <dir> start application logging with output capture, print
//                awkward output, stop, then print on the restored streams
//   run <dir>    make a run folder in <dir>, print its path, keep it until
//                stdin ends (or the test kills the helper)
#include "logging/Log.h"
#include "logging/QtBridge.h"
#include "logging/RunFolder.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

tes::log::Options tightOptions(const char* dir)
{
    tes::log::Options o;
    o.directory = dir;
    o.maxFileBytes = 1024;
    o.maxTotalBytes = 6144;
    o.maxFiles = 6;
    return o;
}

int openSession(const char* dir)
{
    std::string error;
    if (!tes::log::initialize(tightOptions(dir), error)) {
        std::fprintf(stderr, "initialize: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

void writeLines(int count)
{
    for (int i = 0; i < count; ++i)
        TES_LOG(info, "app", "line {} {}", i, std::string(80, 'x'));
}

int hold(const char* dir)
{
    if (openSession(dir) != 0)
        return 1;
    writeLines(15);
    std::printf("%s\n", tes::log::sessionId().c_str());
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);)
        writeLines(15);
    tes::log::shutdown();
    return 0;
}

int burst(const char* dir)
{
    if (openSession(dir) != 0)
        return 1;
    writeLines(200);
    std::printf("%s\n", tes::log::sessionId().c_str());
    tes::log::shutdown();
    return 0;
}

int capture(const char* dir)
{
    {
        tes::log::qt::Runtime runtime(QString::fromUtf8(dir), true);
        if (!runtime.active())
            return 1;
        std::fputs("a\r\n", stdout);
        std::fputs("\xff\xfe bad\n", stdout);
        std::fputs("b", stdout);
        std::fputs(std::string(10000, 'x').c_str(), stderr);
        std::fputs("\n", stderr);
        std::string euros;
        for (int i = 0; i < 2000; ++i)
            euros += "\xE2\x82\xAC";
        std::fputs((euros + "\n").c_str(), stderr);
    }
    std::fputs("after\n", stdout);
    std::fflush(stdout);
    tes::log::write(tes::log::Level::info, "app", "bare message after shutdown", nullptr, 0);
    return 0;
}

void emit(std::FILE* stream, const std::string& bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
    ::usleep(20000); // gives the reader a chance to see separate chunks
}

int fakeChild()
{
    emit(stdout, "sli");
    emit(stdout, "ce: 1/3\r\nslice: 2");
    emit(stdout, "/3\n");
    emit(stderr, "warning one\r\n");
    emit(stdout, std::string(10000, 'L') + "\n");
    emit(stdout, "\xff\xfe raw\r\n");
    emit(stdout, "\n\r\nslice: 3/3\n");
    emit(stderr, "last error");
    emit(stdout, "tail without newline");
    return 0;
}

int holdRunFolder(const char* parent)
{
    const tes::log::RunFolder run{QString::fromLocal8Bit(parent)};
    if (!run.isValid())
        return 1;
    std::cout << run.path().toStdString() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::string mode = argv[1];
    if (mode == "hold")
        return hold(argv[2]);
    if (mode == "burst")
        return burst(argv[2]);
    if (mode == "child")
        return fakeChild();
    if (mode == "capture")
        return capture(argv[2]);
    if (mode == "run")
        return holdRunFolder(argv[2]);
    return 2;
}
