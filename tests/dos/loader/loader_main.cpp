// LOADER.COM: loads COMTAB.SYS as DOS loads a device driver from CONFIG.SYS,
// which DOSBox does not read, and records what the driver did.
//
// The job (LOADJOB.BIN, written by run_driver.py; little-endian, packed):
//
//   0   4  "LDJ1"
//   4   8  the port table before
//   12  2  the equipment word before
//   14  4  the INT 14h timeouts of COM1 to COM4 before (0040:007C to 007F)
//   18  1  bit 0: call the driver with interrupts off; bit 1: DOS says it
//          is version 4 (function 30h)
//   19  1  how the init request gives the end of usable memory: 0 not at
//          all (0:0), 1 as the driver's segment and an offset, 2 as a
//          segment and an offset under 16, 3 one paragraph below the driver,
//          4 as a segment and an offset of FFF0h or more
//   20  2  that end, in bytes from the driver's first byte (forms 1, 2, 4)
//   22  2  the guard: no byte from there (from the driver's first byte) to
//          the end of the loader's block may change during the init
//   24  2  the bottom of the driver's stack, from its first byte: the
//          bytes from there that the init left as the pattern are counted
//   26  2  the top of the driver's stack, where the count stops
//   28  2  where the driver goes: 0 at the block's start, else that many
//          paragraphs below the block's first 64 KB boundary from 128 KB
//          up that leaves room, so that form 4's segment, FFFh paragraphs
//          below the driver's, is still one
//   30  2  the DEVICE= line's length, then its bytes (the driver's path,
//          its arguments, the line's end as DOS leaves it)
//
// The driver is read into a block of 144 KB filled with a pattern, called
// with the init request (command 0) at its strategy and then its interrupt
// routine, each by a far call with every register set (registers.h); then
// the memory past its break address is filled again and it gets one output
// request (command 8), which must be answered done and change nothing.
// LOADOUT.BIN, the record (loader_record.h), is written at the end.
#include <cstdint>

#include "tests/dos/harness/dos_services.h"
#include "tests/dos/harness/far_memory.h"
#include "tests/dos/loader/loader_record.h"

extern "C" {
struct __attribute__((packed)) Registers {
    std::uint32_t eax, ebx, ecx, edx, esi, edi, ebp, esp;
    std::uint16_t ds, es, fs, gs, ss, flags;
};
static_assert(sizeof(Registers) == 44, "loader.S reads the registers at fixed offsets");
extern Registers RegistersBefore, RegistersAfter;
extern std::uint32_t DriverEntry, DosInt21;
extern std::uint8_t ReportDos4;
extern std::uint8_t ConsoleBytes[];
// Volatile: the hook changes them inside any DOS call, which the compiler
// takes to touch no memory.
extern volatile std::uint16_t ConsoleLength, OtherCallCount;
// The flags of the DOS calls since they were cleared: each bit that was set
// in one of them, and each that was clear in one.
extern volatile std::uint16_t DosFlagsSet, DosFlagsClear;
extern std::uint8_t OtherCalls[];
void CallDriver();
void Int21Hook();
void LoaderMain();
}

namespace {

// Room for the driver anywhere below the 64 KB boundary it is placed at,
// with all it may use.
constexpr std::uint16_t BlockParagraphs = 0x2400;
constexpr std::uint32_t BoundaryParagraphs = 0x1000;
constexpr std::uint32_t LowestBoundary = 0x2000;
constexpr std::uint16_t LargeOffsetParagraphs = 0x0FFF;
constexpr std::uint16_t MostLine = 512;
constexpr std::uint16_t BiosData = 0x0040;
constexpr std::uint16_t EquipmentOffset = 0x10;
constexpr std::uint16_t TimeoutsOffset = 0x7C;
constexpr std::uint16_t TimeoutCount = 4;
constexpr std::uint16_t HeaderSize = 18;
constexpr std::uint16_t StrategyOffset = 6;
constexpr std::uint16_t InterruptOffset = 8;
constexpr std::uint16_t Done = 0x0100;
constexpr std::uint16_t InterruptFlag = 0x0200;
// Carry, parity, adjust, zero, sign, direction, overflow and the bit that
// always reads 1: a driver that loses one of them shows.
constexpr std::uint16_t EntryFlags = 0x0CD7;
constexpr std::uint16_t ComparedFlags = 0x0FD5;

struct __attribute__((packed)) Job {
    char magic[4];
    std::uint8_t table[8];
    std::uint16_t equipment;
    std::uint8_t timeouts[TimeoutCount];
    std::uint8_t options;
    std::uint8_t endForm;
    std::uint16_t end;
    std::uint16_t guard;
    std::uint16_t stackBottom;
    std::uint16_t stackTop;
    std::uint16_t belowBoundary;
    std::uint16_t lineLength;
};

// What every request starts with.
struct __attribute__((packed)) RequestHeader {
    std::uint8_t length, unit, command;
    std::uint16_t status;
    std::uint8_t reserved[8];
};

struct __attribute__((packed)) InitRequest : RequestHeader {
    std::uint8_t units;
    std::uint16_t endOffset, endSegment;
    std::uint16_t lineOffset, lineSegment;
    std::uint8_t firstDrive;
    std::uint16_t messageFlag;
};

struct __attribute__((packed)) OutputRequest : RequestHeader {
    std::uint8_t media;
    std::uint16_t bufferOffset, bufferSegment;
    std::uint16_t count;
    std::uint16_t startSector;
};

static_assert(sizeof(InitRequest) == 25 && sizeof(OutputRequest) == 22, "the requests' layouts are DOS's");

// Both requests in the one place, as DOS keeps its request header: the
// address the strategy routine keeps is then the same for both, and the
// resident bytes must read the same after the later request.
union Requests {
    InitRequest init;
    OutputRequest output;
};

Job TheJob;
// The bytes from the driver's first one to the end of the block.
std::uint32_t Extent;
unsigned char Line[MostLine];
LoaderRecord Record;
Requests Request;
InitRequest& Init = Request.init;
OutputRequest& Output = Request.output;
const char OutputText[] = "COM3=3E8 /F";
char OutputBuffer[sizeof OutputText];

// Byte i of the block is reached as (block + i / 16):(i % 16).
inline std::uint8_t BlockByte(std::uint16_t block, std::uint32_t i)
{
    return Far::PeekByte(static_cast<std::uint16_t>(block + (i >> 4)), static_cast<std::uint16_t>(i & 15));
}

inline std::uint8_t PatternByte(std::uint32_t i, std::uint8_t seed)
{
    return static_cast<std::uint8_t>(i * 7 + (i >> 8) + seed);
}

void FillPattern(std::uint16_t block, std::uint32_t from, std::uint8_t seed)
{
    for (std::uint32_t i = from; i < Extent; ++i)
        Far::PokeByte(static_cast<std::uint16_t>(block + (i >> 4)), static_cast<std::uint16_t>(i & 15), PatternByte(i, seed));
}

bool PatternIntact(std::uint16_t block, std::uint32_t from, std::uint8_t seed)
{
    for (std::uint32_t i = from; i < Extent; ++i)
        if (BlockByte(block, i) != PatternByte(i, seed))
            return false;
    return true;
}

std::uint16_t DataSegment()
{
    std::uint16_t segment;
    asm("mov %%ds, %0" : "=r"(segment));
    return segment;
}

// Function 3Fh into block:0000: the bytes read, or -1.
std::int32_t ReadIntoBlock(std::int16_t handle, std::uint16_t block)
{
    std::uint16_t ax = 0x3F00;
    bool failed;
    asm volatile("push %%ds\n\tmov %w4, %%ds\n\tint $0x21\n\tpop %%ds"
                 : "+a"(ax), "=@ccc"(failed)
                 : "b"(handle), "c"(static_cast<std::uint16_t>(0xFFF0)), "r"(block), "d"(static_cast<std::uint16_t>(0))
                 : "memory");
    return failed ? -1 : ax;
}

bool ReadJob()
{
    const std::int16_t handle = Dos::OpenFile("LOADJOB.BIN");
    if (handle < 0)
        return false;
    bool read = Dos::ReadFile(handle, &TheJob, sizeof TheJob) == static_cast<std::int16_t>(sizeof TheJob) &&
                TheJob.magic[0] == 'L' && TheJob.magic[3] == '1' && TheJob.lineLength <= MostLine;
    read = read && Dos::ReadFile(handle, Line, TheJob.lineLength) == static_cast<std::int16_t>(TheJob.lineLength);
    Dos::CloseFile(handle);
    return read;
}

void ReadTable(std::uint8_t table[8])
{
    for (std::uint16_t i = 0; i < 8; ++i)
        table[i] = Far::PeekByte(BiosData, i);
}

void ReadTimeouts(std::uint8_t timeouts[TimeoutCount])
{
    for (std::uint16_t i = 0; i < TimeoutCount; ++i)
        timeouts[i] = Far::PeekByte(BiosData, TimeoutsOffset + i);
}

// Each register DOS hands the routine: distinct values, the high halves
// too, ES:BX the request.
void SetRegisters(std::uint16_t requestOffset)
{
    RegistersBefore = Registers{};
    RegistersBefore.eax = 0x1A2B3C4D;
    RegistersBefore.ebx = 0x5E6F0000u | requestOffset;
    RegistersBefore.ecx = 0x13572468;
    RegistersBefore.edx = 0x24681357;
    RegistersBefore.esi = 0x0F1E2D3C;
    RegistersBefore.edi = 0x4B5A6978;
    RegistersBefore.ebp = 0x8796A5B4;
    // Taken for the flags, as a driver that read the wrong word of its
    // saved registers would take it, this one sets the trap and interrupt
    // flags.
    RegistersBefore.ds = 0x1334;
    RegistersBefore.es = DataSegment();
    RegistersBefore.fs = 0x2345;
    RegistersBefore.gs = 0x3456;
    RegistersBefore.flags = static_cast<std::uint16_t>((TheJob.options & 1) != 0 ? EntryFlags : EntryFlags | InterruptFlag);
}

// Bit n for the n-th register of Registers that the call changed.
std::uint16_t ChangedRegisters()
{
    const Registers& b = RegistersBefore;
    const Registers& a = RegistersAfter;
    const std::uint32_t before[] = {b.eax, b.ebx, b.ecx, b.edx, b.esi, b.edi, b.ebp, b.esp, b.ds, b.es, b.fs, b.gs, b.ss,
                                    static_cast<std::uint32_t>(b.flags & ComparedFlags)};
    const std::uint32_t after[] = {a.eax, a.ebx, a.ecx, a.edx, a.esi, a.edi, a.ebp, a.esp, a.ds, a.es, a.fs, a.gs, a.ss,
                                   static_cast<std::uint32_t>(a.flags & ComparedFlags)};
    std::uint16_t changed = 0;
    for (std::uint16_t i = 0; i < sizeof before / sizeof before[0]; ++i)
        if (before[i] != after[i])
            changed = static_cast<std::uint16_t>(changed | 1u << i);
    return changed;
}

// The strategy routine with the request, then the interrupt routine;
// the registers each one changed.
std::uint16_t Send(std::uint16_t block, const void* request, std::uint16_t& interruptChanged)
{
    const std::uint16_t offset = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(request));
    SetRegisters(offset);
    DriverEntry = static_cast<std::uint32_t>(block) << 16 | Far::PeekWord(block, StrategyOffset);
    CallDriver();
    const std::uint16_t strategyChanged = ChangedRegisters();
    SetRegisters(offset);
    DriverEntry = static_cast<std::uint32_t>(block) << 16 | Far::PeekWord(block, InterruptOffset);
    CallDriver();
    interruptChanged = ChangedRegisters();
    return strategyChanged;
}

// The reserved bytes from seed up, so that one the driver writes shows.
void SetHeader(RequestHeader& header, std::uint8_t length, std::uint8_t command, std::uint8_t seed)
{
    header.length = length;
    header.command = command;
    for (std::uint16_t i = 0; i < sizeof header.reserved; ++i)
        header.reserved[i] = static_cast<std::uint8_t>(seed + i);
}

void BuildInit(std::uint16_t block)
{
    Init = InitRequest{};
    SetHeader(Init, sizeof Init, 0, 0xA0);
    Init.units = 0x5A;
    Init.firstDrive = 0x03;
    Init.messageFlag = 0x6B7C;
    Init.lineOffset = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(Line));
    Init.lineSegment = DataSegment();
    switch (TheJob.endForm) {
    case 1:
        Init.endSegment = block;
        Init.endOffset = TheJob.end;
        break;
    case 2:
        Init.endSegment = static_cast<std::uint16_t>(block + (TheJob.end >> 4));
        Init.endOffset = TheJob.end & 15;
        break;
    case 3:
        Init.endSegment = static_cast<std::uint16_t>(block - 1);
        break;
    case 4:
        Init.endSegment = static_cast<std::uint16_t>(block + (TheJob.end >> 4) - LargeOffsetParagraphs);
        Init.endOffset = static_cast<std::uint16_t>((TheJob.end & 15) + LargeOffsetParagraphs * 16);
        break;
    default:
        break;
    }
}

// The bytes of a request other than its status word that differ from the
// copy, and other than the break address for the init.
std::uint16_t RequestChanges(const std::uint8_t* now, const std::uint8_t* copy, std::uint16_t size, bool init)
{
    std::uint16_t changed = 0;
    for (std::uint16_t i = 0; i < size; ++i) {
        const bool answer = i == 3 || i == 4 || (init && i >= 0x0E && i < 0x12);
        if (!answer && now[i] != copy[i])
            ++changed;
    }
    return changed;
}

void CopyBytes(std::uint8_t* to, const void* from, std::uint16_t count)
{
    const std::uint8_t* source = static_cast<const std::uint8_t*>(from);
    for (std::uint16_t i = 0; i < count; ++i)
        to[i] = source[i];
}

bool SameBytes(const void* a, const void* b, std::uint16_t count)
{
    const std::uint8_t* x = static_cast<const std::uint8_t*>(a);
    const std::uint8_t* y = static_cast<const std::uint8_t*>(b);
    for (std::uint16_t i = 0; i < count; ++i)
        if (x[i] != y[i])
            return false;
    return true;
}

// The output request once the init has run: everything it could touch is
// noted first and compared after.
void SendLater(std::uint16_t block)
{
    std::uint8_t table[8];
    ReadTable(table);
    const std::uint16_t equipment = Far::PeekWord(BiosData, EquipmentOffset);
    std::uint8_t timeouts[TimeoutCount];
    ReadTimeouts(timeouts);
    const std::uint16_t resident = Record.breakOffset;
    std::uint8_t residentBytes[64];
    for (std::uint16_t i = 0; i < resident && i < sizeof residentBytes; ++i)
        residentBytes[i] = Far::PeekByte(block, i);
    FillPattern(block, resident, 0x3C);
    const std::uint16_t consoleBefore = ConsoleLength;
    const std::uint16_t othersBefore = OtherCallCount;

    Output = OutputRequest{};
    SetHeader(Output, sizeof Output, 8, 0xB0);
    CopyBytes(reinterpret_cast<std::uint8_t*>(OutputBuffer), OutputText, sizeof OutputText);
    Output.bufferOffset = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(OutputBuffer));
    Output.bufferSegment = DataSegment();
    Output.count = sizeof OutputText - 1;
    Output.startSector = 0x4D5E;
    std::uint8_t copy[sizeof Output];
    CopyBytes(copy, &Output, sizeof Output);

    std::uint16_t interruptChanged;
    const std::uint16_t strategyChanged = Send(block, &Output, interruptChanged);
    Record.laterStatus = Output.status;
    Record.laterStrategyRegisters = strategyChanged;
    Record.laterInterruptRegisters = interruptChanged;

    std::uint8_t tableAfter[8];
    ReadTable(tableAfter);
    std::uint8_t changes = 0;
    if (!SameBytes(table, tableAfter, sizeof table))
        changes |= LaterChange::Table;
    if (Far::PeekWord(BiosData, EquipmentOffset) != equipment)
        changes |= LaterChange::Equipment;
    std::uint8_t timeoutsAfter[TimeoutCount];
    ReadTimeouts(timeoutsAfter);
    if (!SameBytes(timeouts, timeoutsAfter, TimeoutCount))
        changes |= LaterChange::Timeouts;
    for (std::uint16_t i = 0; i < resident && i < sizeof residentBytes; ++i)
        if (Far::PeekByte(block, i) != residentBytes[i])
            changes |= LaterChange::Resident;
    if (RequestChanges(reinterpret_cast<const std::uint8_t*>(&Output), copy, sizeof Output, false) != 0)
        changes |= LaterChange::Request;
    if (!SameBytes(OutputBuffer, OutputText, sizeof OutputText))
        changes |= LaterChange::Buffer;
    if (!PatternIntact(block, resident, 0x3C))
        changes |= LaterChange::PastBreak;
    if (ConsoleLength != consoleBefore || OtherCallCount != othersBefore)
        changes |= LaterChange::Dos;
    Record.laterChanges = changes;
}

void RunDriver(std::uint16_t block)
{
    for (std::uint16_t i = 0; i < HeaderSize; ++i)
        Record.headerBefore[i] = Far::PeekByte(block, i);
    for (std::uint16_t i = 0; i < 8; i += 2)
        Far::PokeWord(BiosData, i, static_cast<std::uint16_t>(TheJob.table[i] | TheJob.table[i + 1] << 8));
    Far::PokeWord(BiosData, EquipmentOffset, TheJob.equipment);
    Record.equipmentBefore = Far::PeekWord(BiosData, EquipmentOffset);
    for (std::uint16_t i = 0; i < TimeoutCount; ++i)
        Far::PokeByte(BiosData, TimeoutsOffset + i, TheJob.timeouts[i]);
    ReportDos4 = (TheJob.options & 2) != 0;
    BuildInit(block);
    std::uint8_t copy[sizeof Init];
    CopyBytes(copy, &Init, sizeof Init);

    DosInt21 = Dos::GetVector(0x21);
    Dos::SetVector(0x21, static_cast<std::uint32_t>(Dos::CodeSegment()) << 16 |
                             static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(&Int21Hook)));
    std::uint16_t interruptChanged;
    DosFlagsSet = 0;
    DosFlagsClear = 0;
    Record.initStrategyRegisters = Send(block, &Init, interruptChanged);
    Record.initInterruptRegisters = interruptChanged;
    Record.initDosFlagsSet = DosFlagsSet;
    Record.initDosFlagsClear = DosFlagsClear;
    Record.initStatus = Init.status;
    Record.breakOffset = Init.endOffset;
    Record.breakSegment = static_cast<std::uint16_t>(Init.endSegment - block);
    Record.initRequestChanges = RequestChanges(reinterpret_cast<const std::uint8_t*>(&Init), copy, sizeof Init, true);
    for (std::uint16_t i = 0; i < HeaderSize; ++i)
        Record.headerAfter[i] = Far::PeekByte(block, i);
    ReadTable(Record.tableAfter);
    Record.equipmentAfter = Far::PeekWord(BiosData, EquipmentOffset);
    ReadTimeouts(Record.timeoutsAfter);
    Record.guardIntact = PatternIntact(block, TheJob.guard, 0x5A);
    std::uint32_t untouched = TheJob.stackBottom;
    while (untouched < TheJob.stackTop && BlockByte(block, untouched) == PatternByte(untouched, 0x5A))
        ++untouched;
    Record.stackUntouched = static_cast<std::uint16_t>(untouched - TheJob.stackBottom);
    Record.initConsoleLength = ConsoleLength;
    Record.initOtherCalls = static_cast<std::uint8_t>(OtherCallCount);

    if (Record.initStatus == Done && Record.breakSegment == 0 && Record.breakOffset <= 64)
        SendLater(block);
    // The hook's own removal goes through it too: not the driver's call.
    const std::uint16_t otherCalls = OtherCallCount;
    Dos::SetVector(0x21, DosInt21);
    OtherCallCount = otherCalls;
}

bool WriteRecord()
{
    const std::int16_t handle = Dos::CreateFile("LOADOUT.BIN");
    if (handle < 0)
        return false;
    const std::uint16_t othersBytes = OtherCallCount;
    bool written = Dos::WriteFile(handle, &Record, sizeof Record) == static_cast<std::int16_t>(sizeof Record) &&
                   Dos::WriteFile(handle, OtherCalls, othersBytes) == static_cast<std::int16_t>(othersBytes) &&
                   Dos::WriteFile(handle, ConsoleBytes, ConsoleLength) == static_cast<std::int16_t>(ConsoleLength);
    Dos::CloseFile(handle);
    return written;
}

// The driver's segment in the block that starts at block.
std::uint16_t Place(std::uint16_t block)
{
    if (TheJob.belowBoundary == 0)
        return block;
    std::uint32_t lowest = static_cast<std::uint32_t>(block) + TheJob.belowBoundary;
    if (lowest < LowestBoundary)
        lowest = LowestBoundary;
    const std::uint32_t boundary = (lowest + BoundaryParagraphs - 1) / BoundaryParagraphs * BoundaryParagraphs;
    return static_cast<std::uint16_t>(boundary - TheJob.belowBoundary);
}

std::uint8_t Load()
{
    if (!ReadJob())
        return Outcome::BadJob;
    const std::uint16_t allocated = Dos::Allocate(BlockParagraphs);
    if (allocated == 0)
        return Outcome::NoMemory;
    const std::uint16_t block = Place(allocated);
    Extent = (static_cast<std::uint32_t>(allocated) + BlockParagraphs - block) * 16;
    Record.driverSegment = block;
    FillPattern(block, 0, 0x5A);
    const std::int16_t handle = Dos::OpenFile("COMTAB.SYS");
    if (handle < 0) {
        Dos::Free(allocated);
        return Outcome::NoDriver;
    }
    const std::int32_t size = ReadIntoBlock(handle, block);
    Dos::CloseFile(handle);
    if (size <= HeaderSize) {
        Dos::Free(allocated);
        return Outcome::NoDriver;
    }
    Record.driverSize = static_cast<std::uint16_t>(size);
    RunDriver(block);
    Dos::Free(allocated);
    return Outcome::Ran;
}

} // namespace

void LoaderMain()
{
    Record.magic[0] = 'L';
    Record.magic[1] = 'D';
    Record.magic[2] = 'R';
    Record.magic[3] = '1';
    Record.outcome = Load();
    Record.otherCalls = static_cast<std::uint8_t>(OtherCallCount);
    Record.consoleLength = ConsoleLength;
    WriteRecord();
}
