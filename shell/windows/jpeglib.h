// The framework includes the JPEG library's header inside a namespace of its own and names the
// library's `boolean` through it. Built for Windows, the library takes Windows' global `boolean`
// (unsigned char, from rpcndr.h) instead of declaring one, so the name is given to that namespace
// here, as the same type the library was compiled with.
#pragma once
#include_next <jpeglib.h>
typedef ::boolean boolean;
