// The whole life of the program: survey, fill offers, writes, redisplay
// offer, farewell. Never returns; it ends through EndProgram.
#pragma once

#include "base/compiler.h"

NO_RETURN void RunUtility();
