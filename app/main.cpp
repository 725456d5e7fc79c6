// The program's entry: everything happens in program_main.
#include "app/program_entry.h"

int main(int argc, char** argv) { return program_main(argc, argv, VE_RES_ROOT); }
