// lha_sample_data KIND FILE: writes a benchmark member. KIND is "bench" (the 4 MiB mix that
// bench/lha/compare-lhasa.sh unpacks), "ym" (a 240 KB song dump) or "text" (200 KB of prose).
#include "bench/lha/BenchSample.h"
#include "tests/support/SampleData.h"

#include <cstdio>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: lha_sample_data bench|ym|text FILE\n", stderr);
        return 1;
    }
    const std::string_view kind = argv[1];
    std::vector<std::uint8_t> data;
    if (kind == "bench") {
        data = kvadron::lhabench::fourMegabyteMember();
    } else if (kind == "ym") {
        data = kvadron::lhatest::ymLikeSong(15000);
    } else if (kind == "text") {
        data = kvadron::lhatest::proseText(200000);
    } else {
        std::fprintf(stderr, "lha_sample_data: unknown kind '%s'\n", argv[1]);
        return 1;
    }
    std::FILE* file = std::fopen(argv[2], "wb");
    if (file == nullptr || std::fwrite(data.data(), 1, data.size(), file) != data.size() ||
        std::fclose(file) != 0) {
        std::fprintf(stderr, "lha_sample_data: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
