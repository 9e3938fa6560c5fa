#pragma once

// The stb libraries from Debian's libstb-dev, their own warnings kept out of ours. StbImpl.cpp
// compiles them.
#pragma GCC system_header
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
