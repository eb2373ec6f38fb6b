// Windows' own headers already define `boolean` (as unsigned char), while the static libjpeg the
// module links was built with the library's int-sized one. Renaming the library's type keeps its
// structures laid out as they were compiled and avoids the clash with the system's name.
#pragma once
#define boolean jpeg_boolean
#include_next <jpeglib.h>
