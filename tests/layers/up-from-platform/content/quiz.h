// Fixture of the layer check: content may include from the platform floor below it.
#pragma once

#include "platform/seam.h"
