// HARNESS.COM: runs COMTAB.COM once under scripted keys and records the end.
//
// Reads JOB.TXT, writes the table into the BIOS data area, puts the PC in
// the job's start state (video mode, rows and page, with the video memory
// filled), hooks INT 21h (keys) and INT 10h (bells), sends the child's
// standard output and error to OUT.TXT and ERR.TXT, EXECs the program with
// the job's command tail, puts the vectors and handles back and writes
// DUMP.BIN. The harness itself draws and prints nothing, so the screen it
// dumps and the files are the program's.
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
const unsigned char EmptyTail[] = {0, 0x0D};   // length byte, text, CR
const char* const StreamPaths[2] = {"OUT.TXT", "ERR.TXT"};
const std::int16_t FirstStream = 1;   // standard output, then standard error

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

// Handles 1 and 2 onto fresh files, which the child inherits; saved gets
// the harness's own, for RestoreStreams.
bool RedirectStreams(std::int16_t saved[2])
{
    for (std::int16_t i = 0; i < 2; ++i) {
        saved[i] = Dos::DuplicateHandle(static_cast<std::int16_t>(FirstStream + i));
        const std::int16_t file = Dos::CreateFile(StreamPaths[i]);
        if (saved[i] < 0 || file < 0 || !Dos::ForceDuplicate(file, static_cast<std::int16_t>(FirstStream + i)))
            return false;
        Dos::CloseFile(file);
    }
    return true;
}

void RestoreStreams(const std::int16_t saved[2])
{
    for (std::int16_t i = 0; i < 2; ++i) {
        Dos::ForceDuplicate(saved[i], static_cast<std::int16_t>(FirstStream + i));
        Dos::CloseFile(saved[i]);
    }
}

void RunProgram(const Job& job)
{
    std::int16_t savedStreams[2];
    if (!RedirectStreams(savedStreams)) {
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
