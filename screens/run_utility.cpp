// The main sequence: survey the serial-port table, offer to fill each empty
// slot, write the accepted ones, offer to show the table again, say farewell.
//
// Every row and column below is fixed; centred items take their column from
// the length of their text, so the texts are part of the screen layout.
#include "screens/run_utility.h"

#include "console/console.h"
#include "kit/box.h"
#include "base/hex_text.h"
#include "kit/place.h"
#include "kit/prompt.h"
#include "ports/port_table.h"

namespace {

// Colour numbers of the 16-colour text palette.
enum Colour {
    Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4,
    LightCyan = 11, LightRed = 12, LightMagenta = 13, Yellow = 14, BrightWhite = 15,
    Grey = 7,
};


const char SurveyTitle[] = "BIOS Address of COM Port(s)";
const char SurveyLineFound[] = " Address is ";
const char SurveyLineEmpty[] = " NOT Found  000";
const char FillQuestion[] = "Do you want to FILL the EMPTY COM0";
// Code page 437: FE is a black square, AE and AF are guillemets.
const char FillPromptTitle[] = "\xFE PRESS: 'Y' or {Enter} for Yes, or 'N' for NO \xFE";
const char KeyHint[] = "PRESS: A Key to continue or <Esc> to END";
const char ConfirmStart[] = "COM Port Number";
const char ConfirmEnd[] = " being SET!";
const char RedisplayOffer[] = "We have reset at least One COM Port";
// The survey's lines start with the offer's last words, "COM Port".
// An offset, which the 8086 build adds where the text is named: a pointer
// it would store, and load.
enum { SurveyLineStartAt = sizeof RedisplayOffer - sizeof "COM Port" };
const char RedisplayQuestion[] = "Do you want to redisplay the COM Port Settings";
const char FarewellTitle[] = "\xAE COM Program Ends \xAF";
// AskYesNo's keys, yes first: Enter arrives as a carriage return.
const char SlotNumber[] = " 0";
const char YesNoKeys[] = "yY\rnN";

// The farewell box's geometry follows this text's length: keep it 37 bytes.
const char CreditLine[] = "comtab " COMTAB_VERSION " - BIOS serial port table";
static_assert(sizeof CreditLine - 1 == 37, "the credit line must be 37 bytes long");

// Kept across restarts: the redisplay offer sizes its panel from the title
// text that the last fill question left behind.
UNZEROED(Text PanelText);
UNZEROED(Text TitleText);
UNZEROED(Text LineText);
UNZEROED(Text HintText);
UNZEROED(Text BlankText);
UNZEROED(Text ChoiceText);   // the keys that AskYesNo offers
// The table as a pass reads it, at module level, where the survey reads it
// too: on the stack, and passed on, it would cost the 8086 build a frame
// and its place moved at each call.
UNZEROED(PortAddress PassAddress);

// Both colours in one word, the foreground in the low byte, so that each of
// the many colour changes passes one constant. Straight to the console,
// with no jump through the kit's SetColours.
void SetColourPair(std::uint16_t pair)
{
    SetTextColour(static_cast<std::int16_t>(pair & 0xFF), static_cast<std::int16_t>(pair >> 8));
}

// y, Y and Enter answer yes; n, N and every other key but Esc answer no.
// Not 0 for yes, 0 for no: a number, which its callers test as it is,
// where a bool would be made again into 0 or 1 by the 8086 build.
std::int16_t AskYesNo()
{
    Assign(ChoiceText, YesNoKeys);
    const std::int16_t answer = ChooseKey(ChoiceText);
    return answer < 4 ? answer : 0;
}

// A centred box with a shadow, as every panel but two is: one call with
// four arguments costs the 8086 build less than DrawBox's six at each.
void DrawShadowedPanel(std::int16_t row, Text& text, std::int16_t style, std::int16_t extraLines)
{
    DrawBox(row, 0, text, style, 1, extraLines);
}

// count is a text's length or less, which a text holds: filled in place,
// with no call to AppendRun to check the capacity.
void AssignSpaces(Text& text, std::uint16_t count)
{
    text.length = count;
    FillBytes(text.bytes, ' ', count);
}

// " 1": the digit behind the place a sign would take, on LineText.
void AppendSlotNumber(std::int16_t slot)
{
    AppendWithDigit(LineText, SlotNumber, slot);
}

// The whole screen blank in bright white on blue, as the survey and the
// redisplay offer begin: one call at each.
void ClearToBlue()
{
    SetColourPair(BrightWhite | Blue << 8);
    ClearScreen();
}

// words padded to width in TitleText and centred on row in the colours
// pair: the titles' four calls made here, once, not at each title.
void PrintTitle(const char* words, std::int16_t width, std::uint16_t pair, std::int16_t row)
{
    Assign(TitleText, words);
    PadToWidth(width, TitleText);
    SetColourPair(pair);
    PrintCentred(row, TitleText);
}

void StartPass()
{
    ClearToBlue();
    HideCursor();
    ReadPortTable(PassAddress);
}

void ShowSurvey()
{
    AssignSpaces(PanelText, 30);
    SetColourPair(BrightWhite | Red << 8);
    DrawShadowedPanel(3, PanelText, 2, 5);

    PrintTitle(SurveyTitle, 30, LightRed | Black << 8, 3);

    for (std::int16_t i = 1; i <= SlotCount; ++i) {
        Assign(LineText, RedisplayOffer + SurveyLineStartAt);
        AppendSlotNumber(i);
        // The two endings with the lengths they have where they are
        // defined: four lines would otherwise measure them again each time.
        if (PassAddress[i] != 0) {
            SetColourPair(Yellow | Red << 8);
            AppendBytes(LineText, SurveyLineFound, sizeof SurveyLineFound - 1);
            AppendHexAddress(LineText, PassAddress[i]);
        } else {
            SetColourPair(LightCyan | Black << 8);
            AppendBytes(LineText, SurveyLineEmpty, sizeof SurveyLineEmpty - 1);
        }
        PrintCentred(static_cast<std::int16_t>(i + 4), LineText);
        SetColourPair(BrightWhite | Blue << 8);
    }
}

// The answer as the line's one byte, set in place: it always fits.
void WriteAnswer(unsigned char answer)
{
    LineText.bytes[0] = answer;
    LineText.length = 1;
    MoveCursor(18, 40);
    WriteLine(LineText);
}

void ConfirmFill(std::int16_t slot)
{
    Assign(HintText, KeyHint);
    Assign(LineText, ConfirmStart);
    AppendSlotNumber(slot);
    Append(LineText, ConfirmEnd);
    AssignSpaces(BlankText, HintText.length);

    SetColourPair(LightCyan | Cyan << 8);
    DrawBox(21, 0, BlankText, 3, 0, 1);
    PrintCentred(22, LineText);
    SetColourPair(Yellow | Cyan << 8);
    PrintCentred(23, HintText);
    Beep();
    WaitForKey();
}

// Asks about one empty slot; not 0 when the user accepts filling it, as
// AskYesNo answers.
std::int16_t OfferFill(std::int16_t slot)
{
    PanelText.length = 0;
    AppendWithDigit(PanelText, FillQuestion, slot);
    SetColourPair(LightCyan | Cyan << 8);
    DrawShadowedPanel(13, PanelText, 5, 0);

    PrintTitle(FillPromptTitle, 26, BrightWhite | Green << 8, 12);

    BlankText.length = 0;
    DrawShadowedPanel(17, BlankText, 1, 0);

    const std::int16_t yes = AskYesNo();
    if (yes != 0) {
        WriteAnswer('Y');
        ConfirmFill(slot);
    } else {
        WriteAnswer('N');
    }
    return yes;
}

// Not 0 when the user asks to see the table again.
std::int16_t OfferRedisplay()
{
    ClearToBlue();
    Assign(PanelText, RedisplayOffer);
    Assign(LineText, RedisplayQuestion);
    const Text& third = TitleText;
    AssignSpaces(BlankText, third.length);
    SetColourPair(BrightWhite | Red << 8);
    DrawShadowedPanel(8, BlankText, 5, 2);

    SetColourPair(Yellow | Red << 8);
    PrintCentred(9, PanelText);
    PrintCentred(10, LineText);
    SetColourPair(BrightWhite | Red << 8);
    PrintCentred(11, third);
    return AskYesNo();
}

NO_RETURN void SayFarewell()
{
    SetColourPair(BrightWhite | Green << 8);
    Assign(PanelText, FarewellTitle);
    DrawBox(20, 10, PanelText, 5, 1, 0);

    // In TitleText, which no redisplay offer reads after the farewell.
    PrintTitle(CreditLine, 44, LightMagenta | Red << 8, 16);
    DrawShadowedPanel(15, TitleText, 1, 0);

    WaitForKey();
    SetColourPair(Grey | Black << 8);
    ShowCursor();
    EndProgram();
}

// One pass from the survey to the redisplay offer; true to start again.
// The slots accepted are bits (1 << slot) of one word.
bool RunPass()
{
    StartPass();
    ShowSurvey();
    // In both loops slot i's bit moves up beside i, in place of a shift by
    // i each turn.
    std::uint16_t accepted = 0;
    std::uint16_t bit = 1 << 1;
    for (std::int16_t i = 1; i <= SlotCount; ++i, bit = static_cast<std::uint16_t>(bit << 1))
        if (PassAddress[i] == 0 && OfferFill(i) != 0)
            accepted |= bit;

    // Nothing is written until every question is answered, so Esc during
    // the questions leaves the table as it was.
    bit = 1 << 1;
    for (std::int16_t i = 1; i <= SlotCount; ++i, bit = static_cast<std::uint16_t>(bit << 1))
        if (accepted & bit)
            FillSlot(i);

    // The offer is made once for each slot accepted, until it is taken:
    // each turn clears the lowest bit still set.
    for (; accepted != 0; accepted = static_cast<std::uint16_t>(accepted & (accepted - 1)))
        if (OfferRedisplay())
            return true;
    return false;
}

} // namespace

void RunUtility()
{
    while (RunPass()) {
    }
    SayFarewell();
}
