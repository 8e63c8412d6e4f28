// Every request the simulated driver serves: one line per handler, each handler in its own file of
// this folder. SIM_WRITE(command code, function) or SIM_READ(read code, function).
// Read code 4118 (status of the last request) is answered by the device engine itself.
SIM_READ(4096, readConfiguration)
SIM_WRITE(39, postMessage)
SIM_WRITE(16, rescan)
SIM_WRITE(45, buzzerOn)
SIM_WRITE(46, buzzerOff)
SIM_WRITE(47, setControllerWwid)
SIM_READ(4116, readDiskData)
SIM_WRITE(41, checkControllerType)
SIM_WRITE(37, firmwareChunk)
SIM_READ(4117, readFlash)
SIM_READ(4103, readStatistics)
SIM_WRITE(3, deleteLogicalDevice)
SIM_WRITE(4, initializePhysicalDevice)
SIM_WRITE(7, manageLogicalDevice)
SIM_WRITE(29, managePhysicalDevice)
SIM_WRITE(34, taskControl)
