// The resident driver of the harness's own that a job may put on a line
// (OwnerHook in hooks.S): installed before the run, stopped and left to take
// its last interrupt after it, recorded in the dump, and then taken away
// again, its line masked as it was before and its vector put back.
#pragma once

#include <cstdint>

#include "tests/dos/harness/dos_services.h"
#include "tests/dos/harness/dump.h"
#include "tests/dos/harness/far_memory.h"
#include "tests/dos/harness/hooks.h"
#include "tests/dos/harness/job.h"
#include "tests/dos/harness/machine_state.h"

namespace Owner {

constexpr std::uint8_t FirstIrqVector = 0x08;   // IRQ 0
constexpr std::uint16_t BiosData = 0x0040;
constexpr std::uint16_t TimerTicks = 0x6C;
constexpr std::uint16_t InterruptId = 2;

inline std::uint16_t SavedOffset;
inline std::uint16_t SavedSegment;
inline bool LineWasMasked;

// In the vector table itself, with interrupts off (DOS may turn them on),
// so that a request already waiting meets the handler whole; the masks,
// written after, let it in.
inline void Install(const Job& job)
{
    if (job.ownerIrq == 0)
        return;
    const std::uint16_t flags = MachineState::SaveFlagsAndDisable();
    HookOwnerBase = job.ownerBase;
    HookOwnerSlot = static_cast<std::uint16_t>((FirstIrqVector + job.ownerIrq) * 4);
    HookOwnerBit = static_cast<std::uint8_t>(1 << job.ownerIrq);
    HookOwnerSending = job.ownerSending ? 1 : 0;
    LineWasMasked = (MachineState::In(MachineState::MasterMask) & HookOwnerBit) != 0;
    SavedOffset = Far::PeekWord(0, HookOwnerSlot);
    SavedSegment = Far::PeekWord(0, HookOwnerSlot + 2);
    Far::PokeWord(0, HookOwnerSlot, static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(OwnerHook)));
    Far::PokeWord(0, HookOwnerSlot + 2, Dos::CodeSegment());
    MachineState::RestoreFlags(flags);
}

// It sends no more, and two timer ticks give its last byte's interrupt time
// to come and be taken; a clock the child left stopped ends the wait too,
// later, so that the run still ends and shows what it left.
constexpr std::uint32_t MostPolls = 4000000;

inline void Stop(const Job& job)
{
    if (job.ownerIrq == 0)
        return;
    HookOwnerSending = 0;
    asm volatile("sti");
    const std::uint16_t start = Far::PeekWord(BiosData, TimerTicks);
    for (std::uint32_t polls = 0;
         static_cast<std::uint16_t>(Far::PeekWord(BiosData, TimerTicks) - start) < 2 && polls < MostPolls; ++polls) {
    }
}

// Its counts, and its UART's identification once all is done: nothing
// pending, when its last interrupt was taken.
inline void Record(const Job& job, Dump& dump)
{
    dump.ownerIrq = job.ownerIrq;
    dump.ownerIdAfter = MachineState::NotRead;
    if (job.ownerIrq == 0)
        return;
    dump.ownerCalls = HookOwnerCalls;
    dump.ownerPassed = HookOwnerPassed;
    dump.ownerOutOfService = HookOwnerOutOfService;
    dump.ownerFlagsChanged = HookOwnerFlagsChanged;
    dump.ownerIdAfter = MachineState::In(static_cast<std::uint16_t>(job.ownerBase + InterruptId));
}

inline void Remove(const Job& job)
{
    if (job.ownerIrq == 0)
        return;
    const std::uint16_t flags = MachineState::SaveFlagsAndDisable();
    if (LineWasMasked)
        MachineState::Out(MachineState::MasterMask,
                          static_cast<std::uint8_t>(MachineState::In(MachineState::MasterMask) | HookOwnerBit));
    Far::PokeWord(0, HookOwnerSlot, SavedOffset);
    Far::PokeWord(0, HookOwnerSlot + 2, SavedSegment);
    MachineState::RestoreFlags(flags);
}

} // namespace Owner
