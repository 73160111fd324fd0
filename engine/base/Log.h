// The engine log. log() always prints (the game's own log lines); diagnostic() prints only
// when diagnostics are switched on, so missing files and nodes stay silent for players.
#pragma once

#include <functional>
#include <string>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void diagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Diagnostics are off unless switched on here or by the environment variable PS_DIAGNOSTICS=1.
void setDiagnosticsEnabled(bool enabled);
bool diagnosticsEnabled();

// Replaces the output (standard error by default); tests capture lines with it.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);
// Where diagnostics go instead of the log's output while diagnostics are on; a strict run
// counts them as failures this way.
void setDiagnosticSink(LogSink sink);

} // namespace engine
