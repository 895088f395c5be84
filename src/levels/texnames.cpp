// Texture name lists.  Reading arrives with the level-data work.
#include "levels/levels.h"

int16_t NumWTexture = 0;
char **WTexture = nullptr;
int16_t NumFTexture = 0;
char **FTexture = nullptr;

void ReadWTextureNames() {}
void ForgetWTextureNames() {}
void ReadFTextureNames() {}
void ForgetFTextureNames() {}
