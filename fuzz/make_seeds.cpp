// Writes the seed inputs of every fuzz target.
// Usage: fuzz-make-seeds DIR (writes DIR/TARGET/NAME).
#include <cstdio>

#include "fuzz/fixtures.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    fuzz::WriteSeeds(argv[1]);
    return 0;
}
