// Fixture of the layer check: an include upward in angle brackets is still an include upward.
#include "platform/seam.h"
#include <pictures/loader.h>
