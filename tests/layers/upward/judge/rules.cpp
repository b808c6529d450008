// Fixture of the layer check: the one include here that runs upward is the window header.
#include "content/quiz.h"
#include "resources/resource_ids.h"
#include "ui/window.h"
#include "lumio_version.h"
#include <windows.h>
