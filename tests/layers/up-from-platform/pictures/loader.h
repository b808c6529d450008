// Fixture of the layer check: a header of a higher floor.
#pragma once
