// Every request the simulated driver serves: one line per handler, each handler in its own file of
// this folder. SIM_WRITE(command code, function) or SIM_READ(read code, function).
// Read code 4118 (status of the last request) is answered by the device engine itself.
SIM_READ(4096, readConfiguration)
SIM_WRITE(39, postMessage)
