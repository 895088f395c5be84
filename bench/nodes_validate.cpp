// The node check of the tests (support/nodecheck.h) over the levels of WAD
// files: every WAD named, or every WAD of a folder (as talverin-bsp writes
// them), with one line of faults per WAD and one for all of them.
//
//   build/nodes_validate WAD-OR-FOLDER ...     (-v: one line per level too)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/nodecheck.h"

int main(int argc, char *argv[]) {
    bool verbose = false;
    fixture::NodeFaults all;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "-v") == 0) {
            verbose = true;
            continue;
        }
        std::vector<std::string> files;
        if (std::filesystem::is_directory(argv[i])) {
            for (const auto &e : std::filesystem::directory_iterator(argv[i]))
                if (e.path().extension() == ".WAD" || e.path().extension() == ".wad")
                    files.push_back(e.path());
            std::sort(files.begin(), files.end());
        } else
            files.push_back(argv[i]);
        fixture::NodeFaults sum;
        for (const std::string &file : files)
            for (const auto &[name, level] : fixture::ReadWadLevels(file)) {
                fixture::NodeFaults f = fixture::CheckNodes(level);
                if (verbose) std::printf("  %s: %s\n", name.c_str(), f.Line().c_str());
                sum.Add(f);
            }
        std::printf("%s: %s\n", argv[i], sum.Line().c_str());
        all.Add(sum);
    }
    if (argc > 2) std::printf("all: %s\n", all.Line().c_str());
    return 0;
}
