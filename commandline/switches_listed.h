// What a refusal of an unknown switch says after the argument: where the
// switches are listed, in the build's own help. Chosen at link time: the
// DOS programs name COMTAB /? (main/dos/switches_listed_dos.cpp), the host build
// its --help (switches_listed_host.cpp), since COMTAB is no command there
// and /? is a glob to a Unix shell.
#pragma once

extern const char SwitchesListed[];
