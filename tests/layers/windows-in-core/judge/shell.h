// Fixture of the layer check: a shell header, fine for the shell, not for computing code.
#pragma once

#include <windows.h>
