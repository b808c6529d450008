// Fixture of the layer check: computing code that reaches windows.h through a header.
#include "judge/shell.h"
