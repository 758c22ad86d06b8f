// The key decoder: ECMA-48 CSI and SS3 sequences in the forms xterm, the
// Linux console, rxvt and tmux send them, UTF-8 characters, and plain bytes.
#include "console/terminal/keys.h"

#include "console/terminal/cp437.h"

namespace {

constexpr unsigned char Esc = 0x1B;
constexpr int LargestParameter = 9999;   // keeps an endless digit run from overflowing

PcKey Ordinary(unsigned char byte) { return PcKey{1, {byte, 0}}; }
PcKey Extended(unsigned char scanCode) { return PcKey{2, {0, scanCode}}; }

bool IsFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsIntermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }
bool IsDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }
bool IsPrivateMarker(unsigned char byte) { return byte >= 0x3C && byte <= 0x3F; }

// The keys whose sequences end in a letter, the same under CSI and SS3; any
// modifier parameter (CSI 1;5A is Ctrl-Up) is dropped.
bool LetterKey(unsigned char final, unsigned char& scanCode)
{
    switch (final) {
    case 'A': scanCode = ScanCode::Up; return true;
    case 'B': scanCode = ScanCode::Down; return true;
    case 'C': scanCode = ScanCode::Right; return true;
    case 'D': scanCode = ScanCode::Left; return true;
    case 'H': scanCode = ScanCode::Home; return true;
    case 'F': scanCode = ScanCode::End; return true;
    case 'P': case 'Q': case 'R': case 'S':
        scanCode = static_cast<unsigned char>(ScanCode::F1 + (final - 'P'));
        return true;
    default: return false;
    }
}

// CSI n ~, the VT220 editing and function keys; 1 and 7 are Home and 4 and 8
// End in the two conventions (xterm and rxvt) that disagree about them.
PcKey TildeKey(int number)
{
    switch (number) {
    case 1: case 7: return Extended(ScanCode::Home);
    case 2: return Extended(ScanCode::Ins);
    case 3: return Extended(ScanCode::Del);
    case 4: case 8: return Extended(ScanCode::End);
    case 5: return Extended(ScanCode::PgUp);
    case 6: return Extended(ScanCode::PgDn);
    case 23: return Extended(ScanCode::F11);
    case 24: return Extended(ScanCode::F12);
    default: break;
    }
    // F1 to F5 are 11 to 15 and F6 to F10 are 17 to 21: 16 is a gap.
    if (number >= 11 && number <= 15)
        return Extended(static_cast<unsigned char>(ScanCode::F1 + number - 11));
    if (number >= 17 && number <= 21)
        return Extended(static_cast<unsigned char>(ScanCode::F1 + 5 + number - 17));
    return Extended(ScanCode::Unknown);
}

PcKey CsiKey(unsigned char final, int firstParameter)
{
    unsigned char scanCode;
    if (LetterKey(final, scanCode))
        return Extended(scanCode);
    if (final == '~')
        return TildeKey(firstParameter);
    if (final == 'Z')
        return Extended(ScanCode::ShiftTab);
    return Extended(ScanCode::Unknown);
}

// SS3 also carries the keypad in application mode, which some terminals keep
// on; those keys are the characters printed on them.
PcKey Ss3Key(unsigned char final)
{
    static constexpr char Keypad[] = "*+,-./0123456789";   // SS3 j to SS3 y
    unsigned char scanCode;
    if (LetterKey(final, scanCode))
        return Extended(scanCode);
    if (final == 'M')
        return Ordinary(13);
    if (final == 'X')
        return Ordinary('=');
    if (final >= 'j' && final <= 'y')
        return Ordinary(static_cast<unsigned char>(Keypad[final - 'j']));
    return Extended(ScanCode::Unknown);
}

// Only the graphic half of the code page: the glyphs of bytes below 0x20 are
// how the PC shows control bytes, and typing the arrow glyph for 1Bh must
// not be the Esc key.
bool Cp437ByteOf(char32_t codePoint, unsigned char& byte)
{
    for (int b = 0x80; b <= 0xFF; ++b) {
        if (Cp437ToUnicode[b] == codePoint) {
            byte = static_cast<unsigned char>(b);
            return true;
        }
    }
    return false;
}

} // namespace

void KeyDecoder::Feed(const unsigned char* bytes, std::size_t count, Millis now)
{
    // A byte that comes after the wait does not join what came before it,
    // even when nobody asked for a key in between.
    if (count > 0 && state_ != State::Ground && now - lastByte_ >= EscWait)
        Settle();
    for (std::size_t i = 0; i < count; ++i)
        Step(bytes[i]);
    if (count > 0)
        lastByte_ = now;
}

bool KeyDecoder::Next(PcKey& key, Millis now)
{
    if (keys_.empty() && state_ != State::Ground && now - lastByte_ >= EscWait)
        Settle();
    if (keys_.empty())
        return false;
    key = keys_.front();
    keys_.pop_front();
    return true;
}

Millis KeyDecoder::WaitLeft(Millis now) const
{
    if (state_ == State::Ground)
        return -1;
    const Millis left = lastByte_ + EscWait - now;
    return left > 0 ? left : 0;
}

void KeyDecoder::Step(unsigned char byte)
{
    switch (state_) {
    case State::Ground: StepGround(byte); break;
    case State::Escape: StepEscape(byte); break;
    case State::Csi: StepCsi(byte); break;
    case State::CsiBracket: StepCsiBracket(byte); break;
    case State::Ss3: StepSs3(byte); break;
    case State::Utf8: StepUtf8(byte); break;
    }
}

void KeyDecoder::StepGround(unsigned char byte)
{
    if (byte == Esc) {
        state_ = State::Escape;
    } else if (byte == 0x00) {
        Emit(Extended(ScanCode::CtrlAt));     // what the PC gives for Ctrl-@
    } else if (byte == 0x7F) {
        Emit(Ordinary(0x08));                 // the terminal's Backspace
    } else if (byte < 0x80) {
        Emit(Ordinary(byte));
    } else if (byte >= 0xC2 && byte <= 0xDF) {
        codePoint_ = byte & 0x1F, continuations_ = 1, smallest_ = 0x80;
        state_ = State::Utf8;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        codePoint_ = byte & 0x0F, continuations_ = 2, smallest_ = 0x800;
        state_ = State::Utf8;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        codePoint_ = byte & 0x07, continuations_ = 3, smallest_ = 0x10000;
        state_ = State::Utf8;
    } else {
        EmitUnknown();                        // a stray continuation or an invalid lead
    }
}

// After ESC: a sequence, another ESC (rxvt's Alt prefix), or Alt with a key,
// which the PC keyboard would have sent as an extended key of its own.
void KeyDecoder::StepEscape(unsigned char byte)
{
    if (byte == '[') {
        StartSequence(State::Csi);
    } else if (byte == 'O') {
        StartSequence(State::Ss3);
    } else if (byte == Esc) {
        meta_ = true;
    } else {
        meta_ = true;
        state_ = State::Ground;
        StepGround(byte);
    }
}

void KeyDecoder::StartSequence(State state)
{
    state_ = state;
    firstParameter_ = 0;
    inFirstParameter_ = true;
    oddSequence_ = false;
    sequenceBegun_ = false;
}

void KeyDecoder::StepCsi(unsigned char byte)
{
    const bool first = !sequenceBegun_;
    sequenceBegun_ = true;
    if (first && byte == '[') {
        state_ = State::CsiBracket;           // the Linux console's F1 to F5
    } else if (IsDigit(byte)) {
        if (inFirstParameter_ && firstParameter_ < LargestParameter)
            firstParameter_ = firstParameter_ * 10 + (byte - '0');
    } else if (byte == ';' || byte == ':') {
        inFirstParameter_ = false;
    } else if (IsPrivateMarker(byte) || IsIntermediate(byte)) {
        oddSequence_ = true;                  // mouse and other reports: no key of ours
    } else if (IsFinal(byte)) {
        meta_ = false;
        Emit(oddSequence_ ? Extended(ScanCode::Unknown) : CsiKey(byte, firstParameter_));
        state_ = State::Ground;
    } else {
        // A control byte or non-ASCII byte breaks the sequence; it is a key
        // (or the start of one) in its own right.
        EmitUnknown();
        state_ = State::Ground;
        Step(byte);
    }
}

void KeyDecoder::StepCsiBracket(unsigned char byte)
{
    if (byte >= 'A' && byte <= 'E') {
        meta_ = false;
        Emit(Extended(static_cast<unsigned char>(ScanCode::F1 + (byte - 'A'))));
        state_ = State::Ground;
    } else if (byte >= 0x20 && byte <= 0x7E) {
        EmitUnknown();
        state_ = State::Ground;
    } else {
        EmitUnknown();
        state_ = State::Ground;
        Step(byte);
    }
}

void KeyDecoder::StepSs3(unsigned char byte)
{
    if (IsDigit(byte) || byte == ';') {
        // old xterms put a modifier here (SS3 5 P): dropped like CSI's
    } else if (IsPrivateMarker(byte) || IsIntermediate(byte)) {
        oddSequence_ = true;
    } else if (IsFinal(byte)) {
        meta_ = false;
        Emit(oddSequence_ ? Extended(ScanCode::Unknown) : Ss3Key(byte));
        state_ = State::Ground;
    } else {
        EmitUnknown();
        state_ = State::Ground;
        Step(byte);
    }
}

void KeyDecoder::StepUtf8(unsigned char byte)
{
    if ((byte & 0xC0) != 0x80) {
        EmitUnknown();                        // cut short: the new byte starts afresh
        state_ = State::Ground;
        Step(byte);
        return;
    }
    codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
    if (--continuations_ > 0)
        return;
    state_ = State::Ground;
    unsigned char cp437;
    const bool valid = codePoint_ >= smallest_ && codePoint_ <= 0x10FFFF
                       && !(codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF);
    if (valid && Cp437ByteOf(codePoint_, cp437))
        Emit(Ordinary(cp437));
    else
        EmitUnknown();
}

// The wait ran out: a lone Esc is the Esc key; anything unfinished, ESC ESC
// included, is a key that matches nothing.
void KeyDecoder::Settle()
{
    if (state_ == State::Escape) {
        Emit(Ordinary(Esc));
    } else {
        EmitUnknown();
    }
    state_ = State::Ground;
}

void KeyDecoder::Emit(PcKey key)
{
    if (meta_) {
        meta_ = false;
        key = Extended(ScanCode::Unknown);
    }
    keys_.push_back(key);
}

void KeyDecoder::EmitUnknown()
{
    Emit(Extended(ScanCode::Unknown));
}
