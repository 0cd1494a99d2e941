// The sound hardware the user chose: all zero until the quick setup fills it.
#include "sound/quick_setup.h"

SoundConfigRecord SoundConfig{};
