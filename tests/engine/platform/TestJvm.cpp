#include "TestJvm.h"

#ifdef PS_JAVA_CLASS_PATH

#include <jni.h>

#include <string>

// The sanitizer runtimes call these hooks by their reserved names.
// NOLINTBEGIN(bugprone-reserved-identifier)

// The JVM raises SIGSEGV, SIGBUS and SIGFPE on purpose (implicit null checks, safepoint polls,
// division checks) and handles them itself; the address sanitizer must leave those signals to
// it. Options set in ASAN_OPTIONS still win.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0";
}

// The JVM is never destroyed (a process can start only one), so what it allocated for itself
// is still held at exit.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\n";
}

extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_options() {
    return "print_suppressions=0";
}

// NOLINTEND(bugprone-reserved-identifier)

namespace platformtest {

JavaVM_* testJvm() {
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + PS_JAVA_CLASS_PATH;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            // Checks every JNI call the bridge makes and aborts on misuse.
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            // Leaves SIGINT, SIGTERM and SIGQUIT to the test runner.
            {const_cast<char*>("-Xrs"), nullptr},
            {const_cast<char*>("-Xmx64m"), nullptr},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof options / sizeof options[0];
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        void* env = nullptr;
        return JNI_CreateJavaVM(&created, &env, &args) == JNI_OK ? created : nullptr;
    }();
    return vm;
}

} // namespace platformtest

#else

namespace platformtest {

JavaVM_* testJvm() { return nullptr; }

} // namespace platformtest

#endif
