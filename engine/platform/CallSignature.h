// The JNI signatures the bridge can call: only String arguments, and a void or String result.
// Anything else would make the JVM read arguments or results of the wrong type.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

bool isStringOnlySignature(const std::string& signature, size_t argumentCount, bool returnsString);

} // namespace engine
