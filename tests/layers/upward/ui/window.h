// Fixture of the layer check: a header of the window layer.
#pragma once

#include "content/quiz.h"
