// Fixture of the layer check: a header computing code includes, with one SDK header in it.
#pragma once

#include <vector>
#include <objbase.h>
