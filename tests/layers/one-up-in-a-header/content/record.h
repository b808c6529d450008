// Fixture of the layer check: a header one layer below what it includes.
#pragma once

#include "judge/rules.h"
