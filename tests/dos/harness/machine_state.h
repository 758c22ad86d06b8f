// The machine around the serial ports: the job's equipment word, timeouts, UART
// registers and interrupt mask written before the run, and what can be read
// of them without changing anything, before and after (the fields of
// dump.h), so that a run that leaves a register other than it found it
// shows.
#pragma once

#include <cstdint>

#include "tests/dos/harness/dump.h"
#include "tests/dos/harness/far_memory.h"
#include "tests/dos/harness/job.h"

namespace MachineState {

static_assert(MaxUarts == sizeof(Dump::uarts) / sizeof(Dump::uarts[0]), "the dump has a record for every UART");

constexpr std::uint16_t BiosData = 0x0040;
constexpr std::uint16_t EquipmentOffset = 0x10;
constexpr std::uint16_t TimeoutsOffset = 0x7C;

// The UART's registers, from its base. With DLAB (bit 7 of the line
// control) set, the first two are the divisor latch.
constexpr std::uint16_t DivisorLow = 0;
constexpr std::uint16_t InterruptEnable = 1;
constexpr std::uint16_t DivisorHigh = 1;
constexpr std::uint16_t InterruptId = 2;      // read
constexpr std::uint16_t FifoControl = 2;      // write
constexpr std::uint16_t LineControl = 3;
constexpr std::uint16_t ModemControl = 4;
constexpr std::uint16_t Scratch = 7;
constexpr std::uint8_t Dlab = 0x80;
// Reading the interrupt identification takes back a pending "transmitter
// empty" interrupt, so it is read only while that one is not enabled.
constexpr std::uint8_t TransmitterEmptyEnable = 0x02;
constexpr std::uint8_t NotRead = 0xFF;

// The interrupt controllers: command ports (OCW3 selects whether a read
// gives the requests or the ones in service) and mask ports.
constexpr std::uint16_t MasterCommand = 0x20;
constexpr std::uint16_t MasterMask = 0x21;
constexpr std::uint16_t SlaveCommand = 0xA0;
constexpr std::uint16_t SlaveMask = 0xA1;
constexpr std::uint8_t ReadRequests = 0x0A;
constexpr std::uint8_t ReadInService = 0x0B;
constexpr std::uint8_t FirstIrqVector = 0x0A;   // IRQ 2 to 7: 0Ah to 0Fh

inline std::uint8_t In(std::uint16_t port)
{
    std::uint8_t value;
    asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

inline void Out(std::uint16_t port, std::uint8_t value)
{
    asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port));
}

inline std::uint16_t SaveFlagsAndDisable()
{
    std::uint16_t flags;
    asm volatile("pushfw\n\tpopw %0\n\tcli" : "=r"(flags) : : "memory");
    return flags;
}

inline void RestoreFlags(std::uint16_t flags)
{
    asm volatile("pushw %0\n\tpopfw" : : "r"(flags) : "memory", "cc");
}

inline std::uint16_t Flags()
{
    std::uint16_t flags;
    asm volatile("pushfw\n\tpopw %0" : "=r"(flags));
    return flags;
}

inline void WriteUart(const UartSetting& uart)
{
    const std::uint16_t flags = SaveFlagsAndDisable();
    Out(uart.base + LineControl, Dlab);
    Out(uart.base + DivisorLow, static_cast<std::uint8_t>(uart.divisor));
    Out(uart.base + DivisorHigh, static_cast<std::uint8_t>(uart.divisor >> 8));
    Out(uart.base + LineControl, uart.lineControl);
    Out(uart.base + FifoControl, uart.fifoControl);
    Out(uart.base + ModemControl, uart.modemControl);
    Out(uart.base + InterruptEnable, uart.interruptEnable);
    Out(uart.base + Scratch, uart.scratch);
    RestoreFlags(flags);
}

// The line control as found, the registers behind it with DLAB clear, then
// the divisor with DLAB set, and the line control put back as found.
inline UartRegisters ReadUart(std::uint16_t base)
{
    const std::uint16_t flags = SaveFlagsAndDisable();
    UartRegisters registers;
    registers.lineControl = In(base + LineControl);
    Out(base + LineControl, registers.lineControl & static_cast<std::uint8_t>(~Dlab));
    registers.interruptEnable = In(base + InterruptEnable);
    registers.modemControl = In(base + ModemControl);
    registers.scratch = In(base + Scratch);
    registers.interruptId =
        (registers.interruptEnable & TransmitterEmptyEnable) == 0 ? In(base + InterruptId) : NotRead;
    Out(base + LineControl, registers.lineControl | Dlab);
    registers.divisorLow = In(base + DivisorLow);
    registers.divisorHigh = In(base + DivisorHigh);
    Out(base + LineControl, registers.lineControl);
    RestoreFlags(flags);
    return registers;
}

// Each controller is left reading its requests, as the BIOS sets it up.
inline InterruptState ReadInterrupts()
{
    const std::uint16_t flags = SaveFlagsAndDisable();
    InterruptState state;
    state.masterMask = In(MasterMask);
    state.slaveMask = In(SlaveMask);
    Out(MasterCommand, ReadInService);
    state.masterInService = In(MasterCommand);
    Out(MasterCommand, ReadRequests);
    state.masterRequests = In(MasterCommand);
    Out(SlaveCommand, ReadInService);
    state.slaveInService = In(SlaveCommand);
    Out(SlaveCommand, ReadRequests);
    state.slaveRequests = In(SlaveCommand);
    for (std::uint16_t i = 0; i < IrqVectors; ++i) {
        const std::uint16_t offset = static_cast<std::uint16_t>((FirstIrqVector + i) * 4);
        state.vectors[i] = static_cast<std::uint32_t>(Far::PeekWord(0, offset + 2)) << 16 | Far::PeekWord(0, offset);
    }
    RestoreFlags(flags);
    return state;
}

inline std::uint16_t EquipmentWord()
{
    return Far::PeekWord(BiosData, EquipmentOffset);
}

// The job's equipment word and UARTs; SetMasks comes last, so that no UART
// the job sets up meets an open line half set (and the job's resident
// driver goes in between).
inline void SetUp(const Job& job, Dump& dump)
{
    if (job.hasEquipment)
        Far::PokeWord(BiosData, EquipmentOffset, job.equipment);
    for (std::uint16_t i = 0; job.hasTimeouts && i < sizeof job.timeouts; ++i)
        Far::PokeByte(BiosData, TimeoutsOffset + i, job.timeouts[i]);
    dump.uartCount = job.uartCount;
    for (std::uint8_t i = 0; i < job.uartCount; ++i) {
        WriteUart(job.uarts[i]);
        dump.uarts[i].base = job.uarts[i].base;
    }
}

// The job's masks, the line of its resident driver opened.
inline void SetMasks(const Job& job)
{
    if (job.hasSlaveMask)
        Out(SlaveMask, job.slaveMask);
    if (job.hasPicMask || job.ownerIrq != 0) {
        const std::uint8_t ownerBit = job.ownerIrq != 0 ? static_cast<std::uint8_t>(1 << job.ownerIrq) : 0;
        const std::uint8_t mask = job.hasPicMask ? job.picMask : In(MasterMask);
        Out(MasterMask, static_cast<std::uint8_t>(mask & ~ownerBit));
    }
}

inline void Read(Dump& dump, bool after)
{
    for (std::uint8_t i = 0; i < dump.uartCount; ++i)
        (after ? dump.uarts[i].after : dump.uarts[i].before) = ReadUart(dump.uarts[i].base);
    (after ? dump.interruptsAfter : dump.interruptsBefore) = ReadInterrupts();
    (after ? dump.equipmentAfter : dump.equipmentBefore) = EquipmentWord();
    std::uint8_t* timeouts = after ? dump.timeoutsAfter : dump.timeoutsBefore;
    for (std::uint16_t i = 0; i < sizeof dump.timeoutsBefore; ++i)
        timeouts[i] = Far::PeekByte(BiosData, TimeoutsOffset + i);
}

} // namespace MachineState
