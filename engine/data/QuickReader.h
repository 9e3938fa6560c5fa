#pragma once

#include <string_view>

#include "engine/data/CheckedSax.h"

namespace bs {

// Reads JSON text into a CheckedSax, sending the events nlohmann's parser would send, for text
// made only of what that parser surely reads in the same way: plain ASCII strings with simple
// escapes, numbers its lexer would give the same value, comments and whitespace. Anything else,
// and every syntax error, it gives up on and returns false, having sent `sax` some events: the
// caller then reads the text again from its start, with a fresh CheckedSax, by nlohmann's parser,
// so that what bad JSON is told is always what that parser tells.
bool readQuickly(std::string_view text, CheckedSax& sax);

}  // namespace bs
