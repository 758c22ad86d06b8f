// The entry of COMTAB.SYS's initialisation, called by its start-up on the
// driver's own stack, with .bss zeroed and the DEVICE= line copied into
// DeviceLine: the arguments carried out as COMTAB.COM's command line, the
// listing and messages on the console. What the command line returns, the
// ERRORLEVEL of COMTAB.COM, has no one to go to here. Both DOS compilers
// build this file.
#include <cstdint>

#include "commandline/device_line.h"
#include "commandline/run_command_line.h"

// Read by the start-up, which copies that many bytes of the line.
extern "C" const std::uint16_t DeviceLineCapacity = 255;
extern "C" unsigned char DeviceLine[DeviceLineCapacity];
unsigned char DeviceLine[DeviceLineCapacity];

extern "C" void DriverMain();

void DriverMain()
{
    RunCommandLine(DeviceArguments(DeviceLine, DeviceLineLength(DeviceLine, DeviceLineCapacity)));
}
