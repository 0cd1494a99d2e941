// The sound hardware the user chose: all zero until the quick setup fills it.
#include "sound/sound_config.h"

SoundConfigRecord SoundConfig{};
