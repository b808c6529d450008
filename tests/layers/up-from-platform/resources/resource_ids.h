/* Fixture of the layer check: the lowest layer, which any layer may include. */
#define FIXTURE_ID 1
