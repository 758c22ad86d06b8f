// HARNESS.COM: runs COMTAB.COM once under scripted keys and records the end.
//
// Reads JOB.TXT, writes the table into the BIOS data area, puts the PC in
// the job's start state (video mode, rows and page, with the video memory
// filled; the equipment word, UART registers and interrupt mask, read back
// before and after; a resident driver of its own on a UART's line;
// standard input; the child's memory), hooks INT 21h
// (keys, breaks, the child's end), INT 10h (bells, and a log of the calls)
// and INT 23h, sends the child's standard output and error to OUT.TXT and
// ERR.TXT, runs the program with the job's command tail (started by DOS, or
// loaded and started by the harness with the job's SP), puts the vectors
// and handles back and writes DUMP.BIN, then the call log, CALLS.BIN. The
// harness itself draws and prints nothing, so the screen it dumps and the
// files are the program's.
#include "ports/bda.h"
#include "tests/dos/harness/call_log.h"
#include "tests/dos/harness/child_memory.h"
#include "tests/dos/harness/dos_services.h"
#include "tests/dos/harness/dump.h"
#include "tests/dos/harness/far_memory.h"
#include "tests/dos/harness/hooks.h"
#include "tests/dos/harness/job.h"
#include "tests/dos/harness/machine_state.h"
#include "tests/dos/harness/owner.h"
#include "tests/dos/harness/trace_log.h"
#include "tests/dos/harness/video_state.h"

extern "C" int HarnessMain();

namespace {

constexpr std::uint8_t DosVector = 0x21;
constexpr std::uint8_t VideoVector = 0x10;
constexpr std::uint8_t BreakVector = 0x23;
constexpr std::uint8_t StepVector = 0x01;
constexpr std::uint16_t JobCapacity = 4096;
constexpr std::uint16_t FirstFcb = 0x5C;    // in our PSP
constexpr std::uint16_t SecondFcb = 0x6C;
constexpr std::uint16_t PrefixTop = 0x02;          // in a prefix: the paragraph past its block
constexpr std::uint16_t PrefixTerminate = 0x0A;    // where DOS goes once it has ended
constexpr std::uint8_t CtrlCEnd = 1;   // INT 21h AH=4Dh: ended by a break
constexpr std::uint8_t LitterHigh = 0xA7;   // the high byte of the litter's words

const char JobPath[] = "JOB.TXT";
const char DumpPath[] = "DUMP.BIN";
const char CallLogPath[] = "CALLS.BIN";
const char TracePath[] = "TRACE.BIN";
const char ChildPath[] = "COMTAB.COM";
const char NulPath[] = "NUL";
const char InputPath[] = "IN.TXT";
const char ProbeByte[] = "x";
const unsigned char EmptyTail[] = {0, 0x0D};   // length byte, text, CR
const char* const StreamPaths[3] = {nullptr, "OUT.TXT", "ERR.TXT"};
constexpr std::int16_t Streams = 3;   // standard input, output and error

char JobText[JobCapacity];
Dump Result;

bool ReadJob(Job& job)
{
    const std::int16_t handle = Dos::OpenFile(JobPath);
    if (handle < 0)
        return false;
    const std::int16_t length = Dos::ReadFile(handle, JobText, JobCapacity);
    Dos::CloseFile(handle);
    return length > 0 && length < static_cast<std::int16_t>(JobCapacity) &&
           ParseJob(JobText, static_cast<std::uint16_t>(length), job);
}

std::uint16_t Offset(void (*handler)())
{
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(handler));
}

std::uint32_t FarPointer(void (*handler)())
{
    return static_cast<std::uint32_t>(Dos::CodeSegment()) << 16 | Offset(handler);
}

// The standard handles the job redirects, with the harness's own saved
// (-1 where left alone), for RestoreStreams.
struct SavedStreams {
    std::int16_t handle[Streams] = {-1, -1, -1};
};

// The file that handle `stream` is to be: output and error on fresh files;
// a read-only output on a fresh file opened for reading, which the harness
// first tries a write to; input on NUL or IN.TXT. -1 when it cannot be had.
std::int16_t StreamFile(const Job& job, std::int16_t stream)
{
    if (stream == 0)
        return Dos::OpenFile(job.standardInput == StandardInput::Nul ? NulPath : InputPath);
    const std::int16_t file = Dos::CreateFile(StreamPaths[stream]);
    if (stream != 1 || !job.readOnlyOutput || file < 0)
        return file;
    Dos::CloseFile(file);
    const std::int16_t readOnly = Dos::OpenFile(StreamPaths[stream], Dos::Access::Read);
    if (readOnly >= 0) {
        const std::uint16_t error = Dos::WriteError(readOnly, ProbeByte, 1);
        Result.readOnlyWriteError = error == 0 ? WriteWentThrough : static_cast<std::uint8_t>(error);
    }
    return readOnly;
}

bool RedirectStreams(const Job& job, SavedStreams& saved)
{
    for (std::int16_t stream = 0; stream < Streams; ++stream) {
        if (stream == 0 && job.standardInput == StandardInput::Console)
            continue;
        saved.handle[stream] = Dos::DuplicateHandle(stream);
        const std::int16_t file = StreamFile(job, stream);
        if (saved.handle[stream] < 0 || file < 0 || !Dos::ForceDuplicate(file, stream))
            return false;
        Dos::CloseFile(file);
    }
    return true;
}

void RestoreStreams(const SavedStreams& saved)
{
    for (std::int16_t stream = 0; stream < Streams; ++stream)
        if (saved.handle[stream] >= 0) {
            Dos::ForceDuplicate(saved.handle[stream], stream);
            Dos::CloseFile(saved.handle[stream]);
        }
}

ExecParameters ParametersFor(const Job& job)
{
    ExecParameters parameters{};
    const std::uint16_t segment = Dos::CodeSegment();
    const unsigned char* tail = job.hasTail ? job.tail : EmptyTail;
    parameters.tailOffset = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(tail));
    parameters.tailSegment = segment;
    parameters.fcb1Offset = FirstFcb;
    parameters.fcb1Segment = segment;
    parameters.fcb2Offset = SecondFcb;
    parameters.fcb2Segment = segment;
    return parameters;
}

// The SP the job starts the child with: FFFEh, or the top of its block,
// which MS-DOS takes for SP when the block is under 64 KB.
std::uint16_t StartStackPointer(const Job& job, std::uint32_t blockBytes)
{
    if (job.start == ChildStart::StackFffe || blockBytes >= 0x10000)
        return 0xFFFE;
    return static_cast<std::uint16_t>(blockBytes - 2);
}

// The child's segment from offset from on, to the end of its block or of
// the segment, in a pattern none of whose words is 0.
void LitterBlock(std::uint16_t prefix, std::uint16_t from, std::uint32_t blockBytes)
{
    const std::uint32_t end = blockBytes < 0x10000 ? blockBytes : 0x10000;
    const std::uint16_t first = static_cast<std::uint16_t>((from + 15u) >> 4);
    if (first < end >> 4)
        Far::FillRegion(static_cast<std::uint16_t>(prefix + first), static_cast<std::uint16_t>((end >> 4) - first),
                        LitterHigh);
}

// EXEC AL=01, then the start as the job says: the marker filled only now,
// so that it shows the child's own writes and not the loader's, and the
// zero word that DOS pushes for a .COM (its RET goes to the prefix's INT
// 20h) put at SP, unless SP is past the block.
std::uint16_t LoadAndStart(const Job& job, ExecParameters& parameters, const ChildMemory::Layout& memory)
{
    const std::uint16_t error = ExecChild(ChildPath, &parameters, ExecFunction::LoadOnly);
    if (error != 0)
        return error;
    if (job.memory != 0)
        ChildMemory::RestoreStrategy(memory);
    Result.loadStackSegment = parameters.stackSegment;
    Result.loadStackPointer = parameters.stackPointer;
    // A .COM's code segment is its prefix.
    const std::uint16_t prefix = parameters.entrySegment;
    const std::uint32_t blockBytes =
        static_cast<std::uint32_t>(static_cast<std::uint16_t>(Far::PeekWord(prefix, PrefixTop) - prefix)) * 16;
    const std::uint16_t stackPointer = StartStackPointer(job, blockBytes);
    Far::PokeWord(prefix, PrefixTerminate, Offset(ChildEnded));
    Far::PokeWord(prefix, PrefixTerminate + 2, Dos::CodeSegment());
    if (job.memory != 0)
        ChildMemory::FillMarker(memory);
    if (job.litterFrom != 0)
        LitterBlock(prefix, job.litterFrom, blockBytes);
    if (stackPointer + 2u <= blockBytes)
        Far::PokeWord(prefix, stackPointer, 0);
    if (job.trace && TraceLog::Block != 0) {
        HookTraceCode = prefix;
        HookTrace = 1;
    }
    Result.startStackPointer = stackPointer;
    const ChildEntry entry{prefix, stackPointer, parameters.entrySegment, parameters.entryOffset};
    StartChild(&entry);
    return 0;
}

// The child's block as it found it, and whether the marker after it is
// whole: for a child that was loaded, since a failed load leaves nothing to
// check (and with the harness's own start, no marker filled yet).
void RecordChildMemory(const Job& job, const ChildMemory::Layout& memory, bool loaded)
{
    Result.memoryAsked = job.memory;
    Result.childSegment = HookChildSegment;
    if (HookChildSegment != 0)
        Result.memoryGot = static_cast<std::uint16_t>(HookChildTop - HookChildSegment);
    if (job.memory == 0 || !loaded)
        return;
    Result.marker = ChildMemory::MarkerIntact(memory) ? MarkerState::Intact : MarkerState::Changed;
    const bool mcbIntact = HookMcbChecked ? !HookMcbDamaged : ChildMemory::MarkerMcbIntact();
    Result.markerMcb = mcbIntact ? MarkerState::Intact : MarkerState::Changed;
}

std::uint16_t RunWithHooks(const Job& job, ExecParameters& parameters, const ChildMemory::Layout& memory)
{
    OldDosVector = Dos::GetVector(DosVector);
    OldVideoVector = Dos::GetVector(VideoVector);
    const std::uint32_t oldBreakVector = Dos::GetVector(BreakVector);
    Dos::SetVector(VideoVector, FarPointer(VideoHook));
    Dos::SetVector(BreakVector, FarPointer(BreakHandler));
    Dos::SetVector(DosVector, FarPointer(DosHook));
    const std::uint32_t oldStepVector = Dos::GetVector(StepVector);
    if (job.trace)
        Dos::SetVector(StepVector, FarPointer(TraceHook));
    const std::uint16_t error = job.start == ChildStart::ByDos
                                    ? ExecChild(ChildPath, &parameters, ExecFunction::LoadAndRun)
                                    : LoadAndStart(job, parameters, memory);
    Dos::SetVector(StepVector, oldStepVector);
    Dos::SetVector(DosVector, OldDosVector);
    Dos::SetVector(BreakVector, oldBreakVector);
    Dos::SetVector(VideoVector, OldVideoVector);
    return error;
}

void RunProgram(const Job& job)
{
    SavedStreams savedStreams;
    if (!RedirectStreams(job, savedStreams)) {
        RestoreStreams(savedStreams);
        Result.outcome = Outcome::NoRedirection;
        return;
    }
    ChildMemory::Layout memory{};
    if (job.memory != 0 && !ChildMemory::Arrange(job.memory, memory)) {
        ChildMemory::Release(memory);
        RestoreStreams(savedStreams);
        Result.outcome = Outcome::NoMemoryLayout;
        return;
    }
    if (job.memory != 0 && job.start == ChildStart::ByDos)
        ChildMemory::FillMarker(memory);
    ExecParameters parameters = ParametersFor(job);
    const std::uint16_t error = RunWithHooks(job, parameters, memory);
    RestoreStreams(savedStreams);
    RecordChildMemory(job, memory, error == 0);
    if (job.memory != 0)
        ChildMemory::Release(memory);

    if (error != 0) {
        Result.outcome = Outcome::ExecFailed;
        Result.execError = static_cast<std::uint8_t>(error);
        return;
    }
    const std::uint16_t code = Dos::ChildReturnCode();
    Result.exitCode = static_cast<std::uint8_t>(code);
    Result.endKind = HookBreakEnded ? CtrlCEnd : static_cast<std::uint8_t>(code >> 8);
    Result.outcome = HookKeysRanOut ? Outcome::KeysRanOut : Outcome::Ended;
}

bool WriteDump()
{
    const std::int16_t handle = Dos::CreateFile(DumpPath);
    if (handle < 0)
        return false;
    const std::int16_t written = Dos::WriteFile(handle, &Result, sizeof Result);
    Dos::CloseFile(handle);
    return written == static_cast<std::int16_t>(sizeof Result);
}

} // namespace

int HarnessMain()
{
    Result.magic[0] = 'C';
    Result.magic[1] = 'T';
    Result.magic[2] = 'D';
    Result.magic[3] = '3';
    Result.egaPresent = VideoStart::EgaPresent() ? 1 : 0;
    CallLog::SetUp();
    Job job{};
    if (ReadJob(job)) {
        for (std::uint16_t i = 0; i < 8; ++i)
            WriteTableByte(i, job.table[i]);
        HookIdleLimit = job.idleLimit;
        HookBreakAtWrite = job.breakAtWrite ? 1 : 0;
        if (job.trace)
            TraceLog::SetUp();
        VideoStart::SetUp(job);
        VideoStart::Fill();
        Result.before = VideoStart::Read();
        MachineState::SetUp(job, Result);
        Owner::Install(job);
        MachineState::SetMasks(job);
        MachineState::Read(Result, false);
        RunProgram(job);
        Result.flagsAfter = MachineState::Flags();
        Owner::Stop(job);
        MachineState::Read(Result, true);
        Owner::Record(job, Result);
        Owner::Remove(job);
    } else {
        Result.outcome = Outcome::BadJob;
    }
    Result.after = VideoStart::Read();
    VideoStart::CopyActivePage(Result.screen, Result.egaPresent != 0, Result.after.lastRow);
    for (std::uint16_t i = 0; i < 8; ++i)
        Result.table[i] = ReadTableByte(i);
    Result.keysUsed = HookNextKey;
    Result.bells = HookBells;
    Result.breaks = HookBreaks;
    Result.breaksReturned = HookBreaksReturned;
    Result.endCallSeen = HookEndSeen;
    Result.endCallFlags = HookEndFlags;
    const bool dumped = WriteDump();
    const bool logged = CallLog::Write(CallLogPath);
    const bool traced = TraceLog::Block == 0 || TraceLog::Write(TracePath);
    TraceLog::Release();
    CallLog::Release();
    return dumped && logged && traced ? 0 : 1;
}
