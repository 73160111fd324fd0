/*
 * Builds the one signature that fits the argument count and result kind, then compares it whole;
 * no arguments and no result give "()V".
 */
#include "engine/platform/CallSignature.h"

namespace engine {

bool isStringOnlySignature(const std::string& signature, size_t argumentCount, bool returnsString) {
    static const std::string kString = "Ljava/lang/String;";
    std::string expected = "(";
    for (size_t i = 0; i < argumentCount; ++i) expected += kString;
    expected += ')';
    expected += returnsString ? kString : "V";
    return signature == expected;
}

} // namespace engine
