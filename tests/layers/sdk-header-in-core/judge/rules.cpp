// Fixture of the layer check: computing code with standard and allowed library headers, which
// pass, and a header of its own that reaches the platform's SDK by another name than windows.h.
#include <cstdint>
#include <zlib.h>
#include <emmintrin.h>
#include "judge/store.h"
