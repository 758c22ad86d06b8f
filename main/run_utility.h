// The whole life of the program: survey, fill offers, writes, redisplay
// offer, farewell. Never returns; it ends through EndProgram.
#pragma once

[[noreturn]] void RunUtility();
