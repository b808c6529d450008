// Fixture of the layer check: the header included from one layer below.
#pragma once
