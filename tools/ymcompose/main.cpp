// ymcompose SOURCE OUTPUT: compiles a tune source into an unpacked YM song file.
#include "tools/ymcompose/compiler.h"
#include "tools/ymcompose/tune_parser.h"
#include "tools/ymcompose/ym_writer.h"

#include <cstdio>
#include <fstream>
#include <iostream>

// Exits with 2 for a wrong argument count and 1 for any read, compile or write failure.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: ymcompose SOURCE.tune OUTPUT.ym\n";
        return 2;
    }
    const std::string sourcePath = argv[1];
    const std::string outputPath = argv[2];
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        std::cerr << sourcePath << ": cannot be read\n";
        return 1;
    }
    std::string source;
    char buffer[4096];
    // The last read usually comes up short and sets the fail state, so gcount decides whether
    // bytes remain: a 5000-byte file arrives as 4096, then 904, then nothing.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        source.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    try {
        // Everything is compiled in memory before the output is opened, so a faulty tune does not
        // truncate an existing file.
        const ymcompose::YmFileContent content =
            ymcompose::compileTune(ymcompose::parseTune(source));
        const std::vector<std::uint8_t> bytes = ymcompose::writeYmFile(content);
        std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a late failure such as a full disk shows in the test
        // below, and the partial file is removed.
        out.close();
        if (!out) {
            std::cerr << outputPath << ": cannot be written\n";
            std::remove(outputPath.c_str());
            return 1;
        }
        // The time assumes 50 frames per second: 1500 frames print as 30 s.
        std::cout << sourcePath << ": " << content.Frames.size() << " frames ("
                  << content.Frames.size() / 50.0 << " s), loop at frame " << content.LoopFrame
                  << ", " << content.Digidrums.size() << " digidrums, " << bytes.size()
                  << " bytes\n";
    } catch (const std::exception& error) { // TuneError says "line N: ..."
        std::cerr << sourcePath << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
