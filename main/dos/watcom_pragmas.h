// Pragmas for every file of the Open Watcom build, which wpp reads first
// (-fi). No function is expanded inline: at -os wpp still inlines every
// inline function, the Text helpers above all, and the copies cost more
// than the calls. The #pragma aux services are code, not functions, and
// are pasted in regardless.
#pragma inline_depth(0)
// Every function may change DX as well as AX: most results come back in AX
// and many callers reload DX anyway, so saving it in every function costs
// more than the few reloads this asks of the callers.
#pragma aux default __modify [__ax __dx]
