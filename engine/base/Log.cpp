/*
 * Formats printf-style messages and passes each finished line to a replaceable sink, or to
 * standard error when none is set. Diagnostics first pass an on/off switch and may go to a sink of
 * their own; without one they share the log's output. The sinks and the switch are function-local
 * statics, so they are ready at their first use.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

LogSink& sink() {
    static LogSink current;
    return current;
}

LogSink& diagnosticSink() {
    static LogSink current;
    return current;
}

int& diagnosticsSetting() {
    static int setting = -1; // -1: not decided yet, read the environment
    return setting;
}

void emit(const char* format, va_list args) {
    // Longer messages are cut to 4095 characters.
    char buffer[4096];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    if (sink()) {
        sink()(buffer);
    } else {
        std::fprintf(stderr, "%s\n", buffer);
    }
}

} // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(format, args);
    va_end(args);
}

void diagnostic(const char* format, ...) {
    if (!diagnosticsEnabled()) return;
    va_list args;
    va_start(args, format);
    if (diagnosticSink()) {
        char buffer[4096];
        std::vsnprintf(buffer, sizeof buffer, format, args);
        diagnosticSink()(buffer);
    } else {
        emit(format, args);
    }
    va_end(args);
}

void setDiagnosticsEnabled(bool enabled) { diagnosticsSetting() = enabled ? 1 : 0; }

bool diagnosticsEnabled() {
    int& setting = diagnosticsSetting();
    if (setting < 0) {
        // The environment is read once, at the first query, and the answer is kept; an earlier
        // setDiagnosticsEnabled() call means it is not read at all.
        const char* value = std::getenv("PS_DIAGNOSTICS");
        setting = (value && std::strcmp(value, "0") != 0 && *value) ? 1 : 0;
    }
    return setting == 1;
}

void setLogSink(LogSink newSink) { sink() = std::move(newSink); }

void setDiagnosticSink(LogSink newSink) { diagnosticSink() = std::move(newSink); }

} // namespace engine
