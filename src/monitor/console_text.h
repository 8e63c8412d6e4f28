// Messages that go to standard output only, never into the log file: event-line parse errors, mail
// errors and the system event log writer's errors.
#pragma once

int printToConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
