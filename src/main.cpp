// korvandelix: apparent dips to true dip and strike, at the terminal.
// The program takes no arguments and reads no environment: every choice is
// made in its dialogue.
#include "dips/driver.h"

int main() { kvx::run_korvandelix(); }
