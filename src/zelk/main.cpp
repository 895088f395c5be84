// Entry point of the TALVERIN program.
#include "zelk/zelk.h"

int main(int, char **) {
    std::printf("%s %s\n", TALVERIN_NAME, TALVERIN_VERSION);
    return 0;
}
