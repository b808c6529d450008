// Fixture of the layer check: the shell may include windows.h.
#include "judge/shell.h"
