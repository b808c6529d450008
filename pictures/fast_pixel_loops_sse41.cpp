// The pixel loops for SSE4.1 (fast_pixel_loops.h): this file alone is compiled with -msse4.1,
// and its loops run only on a processor that has it.
#define LUMIO_PIXEL_LOOPS_NAME sse41PixelLoops
#include "pictures/fast_pixel_loops.inc"
