// Small valid WADs made with the WAD writer: the seeds of the fuzz targets
// and the fixed files of the prompt target.
#pragma once

#include <string>

#include "support/levelbuilder.h"

namespace fuzz {

// A main WAD with everything the program reads: palette, two levels,
// TEXTURE1 and TEXTURE2 with PNAMES and their patches, sprites and flats.
fixture::Wad SampleMainWad();
// A patch WAD replacing E1M1 and bringing a new level E2M1 and a texture
// entry.
fixture::Wad SamplePatchWad();

// Writes the seeds of every target into dir/TARGET/NAME (fuzz/seeds.cpp).
void WriteSeeds(const std::string &dir);

} // namespace fuzz
