// The pixel loops for SSE2 (fast_pixel_loops.h).
#define LUMIO_PIXEL_LOOPS_NAME sse2PixelLoops
#include "pictures/fast_pixel_loops.inc"
