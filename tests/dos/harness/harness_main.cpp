// HARNESS.COM: runs COMTAB.COM once under scripted keys and records the end.
//
// Reads JOB.TXT, writes the table into the BIOS data area, puts the PC in
// the job's start state (video mode, rows and page, with the video memory
// filled; standard input), hooks INT 21h (keys) and INT 10h (bells), sends
// the child's standard output and error to OUT.TXT and ERR.TXT, EXECs the
// program with the job's command tail, puts the vectors and handles back
// and writes DUMP.BIN. The harness itself draws and prints nothing, so the
// screen it dumps and the files are the program's.
#include "ports/bda.h"
#include "tests/dos/harness/dos_services.h"
#include "tests/dos/harness/dump.h"
#include "tests/dos/harness/far_memory.h"
#include "tests/dos/harness/hooks.h"
#include "tests/dos/harness/job.h"
#include "tests/dos/harness/video_state.h"

extern "C" int HarnessMain();

namespace {

constexpr std::uint8_t DosVector = 0x21;
constexpr std::uint8_t VideoVector = 0x10;
constexpr std::uint16_t JobCapacity = 4096;
constexpr std::uint16_t FirstFcb = 0x5C;    // in our PSP
constexpr std::uint16_t SecondFcb = 0x6C;
constexpr std::uint16_t BiosData = 0x0040;
constexpr std::uint16_t EquipmentOffset = 0x10;

const char JobPath[] = "JOB.TXT";
const char DumpPath[] = "DUMP.BIN";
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

std::uint32_t FarPointer(void (*handler)())
{
    return static_cast<std::uint32_t>(Dos::CodeSegment()) << 16 |
           static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(handler));
}

// 0040:0010: the BIOS equipment word, which counts the serial ports apart
// from the table and must be left as it is.
std::uint16_t EquipmentWord()
{
    return Far::PeekWord(BiosData, EquipmentOffset);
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

void RunProgram(const Job& job)
{
    SavedStreams savedStreams;
    if (!RedirectStreams(job, savedStreams)) {
        RestoreStreams(savedStreams);
        Result.outcome = Outcome::NoRedirection;
        return;
    }
    ExecParameters parameters{};
    const std::uint16_t segment = Dos::CodeSegment();
    const unsigned char* tail = job.hasTail ? job.tail : EmptyTail;
    parameters.tailOffset = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(tail));
    parameters.tailSegment = segment;
    parameters.fcb1Offset = FirstFcb;
    parameters.fcb1Segment = segment;
    parameters.fcb2Offset = SecondFcb;
    parameters.fcb2Segment = segment;

    OldDosVector = Dos::GetVector(DosVector);
    OldVideoVector = Dos::GetVector(VideoVector);
    Dos::SetVector(VideoVector, FarPointer(VideoHook));
    Dos::SetVector(DosVector, FarPointer(DosHook));
    const std::uint16_t error = RunChild(ChildPath, &parameters);
    Dos::SetVector(DosVector, OldDosVector);
    Dos::SetVector(VideoVector, OldVideoVector);
    RestoreStreams(savedStreams);

    if (error != 0) {
        Result.outcome = Outcome::ExecFailed;
        Result.execError = static_cast<std::uint8_t>(error);
        return;
    }
    const std::uint16_t code = Dos::ChildReturnCode();
    Result.exitCode = static_cast<std::uint8_t>(code);
    Result.endKind = static_cast<std::uint8_t>(code >> 8);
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
    Result.magic[3] = '2';
    Result.egaPresent = VideoStart::EgaPresent() ? 1 : 0;
    Job job{};
    if (ReadJob(job)) {
        for (std::uint16_t i = 0; i < 8; ++i)
            WriteTableByte(i, job.table[i]);
        HookIdleLimit = job.idleLimit;
        VideoStart::SetUp(job);
        VideoStart::Fill();
        Result.before = VideoStart::Read();
        Result.equipmentBefore = EquipmentWord();
        RunProgram(job);
        Result.equipmentAfter = EquipmentWord();
    } else {
        Result.outcome = Outcome::BadJob;
    }
    Result.after = VideoStart::Read();
    VideoStart::CopyActivePage(Result.screen, Result.egaPresent != 0, Result.after.lastRow);
    for (std::uint16_t i = 0; i < 8; ++i)
        Result.table[i] = ReadTableByte(i);
    Result.keysUsed = HookNextKey;
    Result.bells = HookBells;
    return WriteDump() ? 0 : 1;
}
