// The one JVM of the platform test program, started on first use with the compiled Java
// classes on its class path; nullptr when the program was built without a JDK.
#pragma once

struct JavaVM_;

namespace platformtest {

JavaVM_* testJvm();

} // namespace platformtest
