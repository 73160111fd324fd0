// The one way in to RapidJSON. The packaged version adds an offset to a null pointer when its
// parse stack first grows, which clang's undefined-behaviour checks stop on; the check is off
// for RapidJSON's own functions only. Standard headers it uses come first, so they keep theirs.
#pragma once

#include <cstring>
#include <istream>
#include <iterator>
#include <limits>
#include <new>
#include <utility>
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif
