// Pragmas for every file of the Open Watcom build, which wpp reads first
// (-fi). No function is expanded inline: at -os wpp still inlines every
// inline function, the Text helpers above all, and the copies cost more
// than the calls. The #pragma aux services are code, not functions, and
// are pasted in regardless.
#pragma inline_depth(0)
