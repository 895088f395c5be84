// Loading levels from damaged WADs: every level marker of the merged
// directory (at most four) is loaded and released again.
//
// Input: up to three files separated by "#WAD#"; the first is the main WAD.
#include <cstring>

#include "fuzz/fuzz.h"
#include "levels/levels.h"
#include "wads/wads.h"

int FuzzLevel(const uint8_t *data, size_t size) {
    std::vector<fuzz::Bytes> files = fuzz::SplitFiles(data, size, 3);
    fuzz::Run([&] {
        fuzz::OpenWads(files);
        int loaded = 0;
        for (MDirPtr m = MasterDir; m && loaded < 4; m = m->next) {
            const char *n = m->dir.name;
            if (!IsLevelName(n) || n[1] < '0' || n[1] > '9' || n[3] < '0' || n[3] > '9') continue;
            ReadLevelData(n[1] - '0', n[3] - '0');
            ForgetLevelData();
            loaded++;
        }
    });
    return 0;
}

TALVERIN_FUZZ_TARGET(FuzzLevel)
