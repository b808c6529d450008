// How deep a quiz source nests, found before the TOML library sees it: the library reads
// nested tables, arrays and dotted keys by recursion, and some tens of thousands of levels
// overflow the builder's stack (1 MB on Windows). A quiz source needs three levels at most.
#pragma once

#include <string_view>

namespace lumio::maker {

// More than any quiz source needs, far less than a stack can take.
constexpr int kMaxSourceNesting = 32;

// The first place (1-based line and column of `text`) where tables, arrays, inline tables
// and the parts of dotted keys stand more than `limit` deep; false when there is none.
bool findDeepNesting(std::string_view text, int limit, int* line, int* column);

}  // namespace lumio::maker
