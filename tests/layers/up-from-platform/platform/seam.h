// Fixture of the layer check: the platform floor reaching up into the content floor.
#pragma once

#include "content/quiz.h"
#include "resources/resource_ids.h"  // the one layer below the platform
