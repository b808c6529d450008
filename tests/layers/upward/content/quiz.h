// Fixture of the layer check: a header of the lowest layer.
#pragma once
