// The harness's interrupt hooks (hooks.S) and the state they share with it.
#pragma once

#include <cstdint>

namespace KeyFlag {
constexpr std::uint8_t Extended = 0x01;     // served as 0, then code as the scan code
constexpr std::uint8_t TypedAhead = 0x02;   // no empty answer before it
constexpr std::uint8_t Break = 0x04;        // INT 23h for the child, then no key
}

struct HookKey {
    std::uint8_t code;
    std::uint8_t flags;
};

constexpr std::uint16_t MaxHookKeys = 256;
constexpr std::uint16_t McbSize = 16;

// The log of the child's INT 10h calls: the first MaxVideoCalls, in a block
// of memory of its own, and a segment for each key wait (one more than the
// keys, as a new one starts only after a key was taken). hooks.S has the
// same number of segments.
constexpr std::uint16_t MaxVideoCalls = 16384;
constexpr std::uint16_t MaxVideoSegments = MaxHookKeys + 1;

// One INT 10h call, the registers as the child passed them.
struct VideoCall {
    std::uint16_t ax, bx, cx, dx;
};

// The EXEC parameter block of INT 21h function 4Bh. AL=01 (load only) fills
// in the last two far pointers: where the child's stack and code start.
struct ExecParameters {
    std::uint16_t environment;   // 0: the child gets a copy of ours
    std::uint16_t tailOffset, tailSegment;
    std::uint16_t fcb1Offset, fcb1Segment;
    std::uint16_t fcb2Offset, fcb2Segment;
    std::uint16_t stackPointer, stackSegment;
    std::uint16_t entryOffset, entrySegment;
};

// Where StartChild sends a loaded child.
struct ChildEntry {
    std::uint16_t stackSegment, stackPointer;
    std::uint16_t codeSegment, entryOffset;
};

namespace ExecFunction {
constexpr std::uint16_t LoadAndRun = 0x4B00;
constexpr std::uint16_t LoadOnly = 0x4B01;
}

extern "C" {
extern HookKey HookKeys[MaxHookKeys];
extern std::uint16_t HookKeyCount;
extern std::uint16_t HookNextKey;      // keys the child has taken
extern std::uint16_t HookIdlePolls;    // empty answers after the last key
extern std::uint16_t HookIdleLimit;    // past this many, the child is ended
extern std::uint8_t HookKeysRanOut;
extern std::uint16_t HookBells;        // INT 10h AH=0Eh AL=07h calls
// Every INT 10h call of the child counts; while HookLogRoom is not 0, one
// more is logged at HookLogSegment:0000 (the harness sets both, to the
// log's block and its calls), then at offset 8, then at the next paragraph.
// A segment starts at the first call after a key was taken (the first at
// call 0): HookSegmentStarts holds the low word of each one's first call.
extern std::uint32_t HookVideoCalls;
extern std::uint16_t HookLogSegment;
extern std::uint16_t HookLogRoom;
extern std::uint16_t HookSegmentCount;
extern std::uint16_t HookSegmentStarts[MaxVideoSegments];

extern std::uint32_t OldDosVector;     // far pointers: offset, then segment
extern std::uint32_t OldVideoVector;

// Breaks: whether the child's first write gets one, how many INT 23h calls
// the hooks made for the child and how many its handler came back from
// ("go on"), and whether a break ended it as DOS ends a program that
// leaves breaks to DOS.
extern std::uint8_t HookBreakAtWrite;
extern std::uint8_t HookBreaks;
extern std::uint8_t HookBreaksReturned;
extern std::uint8_t HookBreakEnded;

// The child's own end call (INT 21h AH=4Ch or 00h): whether it made one, and
// the FLAGS it made it with, which say whether it left interrupts enabled.
extern std::uint8_t HookEndSeen;
extern std::uint16_t HookEndFlags;

// Caught at the child's first INT 21h call, whose caller's CS is the
// child's prefix: that segment and the prefix's word 2, the paragraph past
// its memory block.
extern std::uint16_t HookChildSegment;
extern std::uint16_t HookChildTop;

// The MCB after the child's block (0: none) and a copy of it. When the
// child ends through DOS, the hook compares it with the copy and puts the
// copy back before DOS walks the chain to free the child's memory.
extern std::uint16_t HookMarkerMcb;
extern std::uint8_t HookMarkerMcbCopy[McbSize];
extern std::uint8_t HookMcbChecked;
extern std::uint8_t HookMcbDamaged;

// A resident driver of the harness's own (OwnerHook) on the line of the
// UART at HookOwnerBase: HookOwnerSlot is its vector's offset in the table,
// HookOwnerBit its line's bit at the master, HookOwnerSending whether it
// sends a byte at each transmitter interrupt, keeping them coming. It
// counts its calls, those that reached it while its vector was someone
// else's (passed on), those that found its line not in service at the
// master, and those whose flags were not the ones the interrupt left.
extern std::uint16_t HookOwnerBase;
extern std::uint16_t HookOwnerSlot;
extern std::uint8_t HookOwnerBit;
extern std::uint8_t HookOwnerSending;
extern std::uint16_t HookOwnerCalls;
extern std::uint16_t HookOwnerPassed;
extern std::uint16_t HookOwnerOutOfService;
extern std::uint16_t HookOwnerFlagsChanged;

// The count of the child's instructions (job item trace): with HookTrace
// set, StartChild enters the child with TF set and TraceHook, on INT 1,
// counts each instruction the child executes in HookTraceCode, for
// HookTraceSegment (0 from the start, one more at each key taken, up to
// MaxTracedSegments - 1), in HookTraceCounts, and the offset the trap comes
// back to in that segment's histogram at HookTraceBlock:0000 (a word for
// each offset below TraceIpLimit, one more for the rest). Each INT 10h call
// copies the current segment's count into HookTraceAtLastCall, so that the
// instructions after a screen's last drawing call (the wait for a key) can
// be told apart.
constexpr std::uint16_t MaxTracedSegments = 12;
constexpr std::uint16_t TraceIpLimit = 0x3000;
constexpr std::uint16_t TraceParagraphs = 0x601;
extern std::uint8_t HookTrace;
extern std::uint8_t HookTraceOverflow;
extern std::uint16_t HookTraceCode;
extern std::uint16_t HookTraceBlock;
extern std::uint16_t HookTraceSegment;
extern std::uint32_t HookTraceCounts[MaxTracedSegments];
extern std::uint32_t HookTraceAtLastCall[MaxTracedSegments];

void DosHook();
void OwnerHook();
void TraceHook();
void VideoHook();
// INT 23h while the child runs: what DOS does for a program that has not
// taken breaks over, the child is ended.
void BreakHandler();
// Where DOS returns once a child that StartChild started has ended.
void ChildEnded();

// EXECs path with parameters (function: ExecFunction); 0 once the child has
// ended (or, for LoadOnly, is loaded), else DOS's error.
__attribute__((regparm(3))) std::uint16_t ExecChild(const char* path, ExecParameters* parameters,
                                                    std::uint16_t function);
// Jumps to a child loaded by ExecFunction::LoadOnly; returns once it has
// ended, which DOS reports through its prefix's terminate address (set to
// ChildEnded).
__attribute__((regparm(3))) void StartChild(const ChildEntry* entry);
}
