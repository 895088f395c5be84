// The configuration file parser.
//
// Input: the text of the configuration file.
#include <cstring>

#include "fuzz/fuzz.h"
#include "memory/memory.h"
#include "zelk/game.h"
#include "zelk/options.h"
#include "zelk/zelk.h"

namespace {

// The option variables as the program starts, one slot per option.
union Value {
    // The union does not record which member is in use: opt_type of the option with the same index
    // decides it, when saving and when restoring.
    Bool b;
    int16_t i;
    const char *s;
    char **list;
};
// Indexed in step with options, so the table before OPT_END must fit in these 28 slots.
Value Defaults[28];
bool Saved = false;

// Strings and lists are saved as pointers, not copied, so what they point to must outlive every
// run.
void SaveDefaults() {
    for (int k = 0; options[k].opt_type != OPT_END; k++) {
        void *p = options[k].data_ptr;
        switch (options[k].opt_type) {
        case OPT_BOOLEAN:
            Defaults[k].b = *static_cast<Bool *>(p);
            break;
        case OPT_INTEGER:
            Defaults[k].i = *static_cast<int16_t *>(p);
            break;
        case OPT_STRING:
            Defaults[k].s = *static_cast<const char **>(p);
            break;
        default:
            Defaults[k].list = *static_cast<char ***>(p);
            break;
        }
    }
    Saved = true;
}

void RestoreDefaults() {
    for (int k = 0; options[k].opt_type != OPT_END; k++) {
        void *p = options[k].data_ptr;
        switch (options[k].opt_type) {
        case OPT_BOOLEAN:
            *static_cast<Bool *>(p) = Defaults[k].b;
            break;
        case OPT_INTEGER:
            *static_cast<int16_t *>(p) = Defaults[k].i;
            break;
        case OPT_STRING:
            *static_cast<const char **>(p) = Defaults[k].s;
            break;
        default: {
            // The two list options share PatchWads: release it once.
            char ***list = static_cast<char ***>(p);
            if (*list && *list != Defaults[k].list) FreeFarMemory(*list);
            *list = Defaults[k].list;
            break;
        }
        }
    }
    // The game and engine options lie outside the table.
    GameName = nullptr;
    EngineProgram = EngineArgs = nullptr;
    ForgetGivenOptions();
    ForgetConfigFileStrings();
}

} // namespace

int FuzzConfig(const uint8_t *data, size_t size) {
    // The defaults must be taken before the first parse changes the variables.
    if (!Saved) SaveDefaults();
    fuzz::WriteFile("TALVERIN.INI", fuzz::Bytes(data, data + size));
    // RestoreDefaults runs before Run compares memory, so lists still held by the options are not
    // counted as leaks.
    fuzz::Run([] { ParseConfigFileOptions("TALVERIN.INI"); }, {}, RestoreDefaults);
    return 0;
}

TALVERIN_FUZZ_TARGET(FuzzConfig)
